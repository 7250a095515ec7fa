/*
 * Builds resource paths for the program's pictures from an index, a mark number or a key name.
 * treePicture pads to two digits, so index 7 gives ":/il2/07.png", and keyNames returns its 24
 * names in a fixed order.
 */
#include "resources/Resources.h"

using namespace Qt::Literals::StringLiterals;

namespace xc::res {

QString treePicture(int index)
{
    return u":/il2/%1.png"_s.arg(index, 2, 10, QChar(u'0'));
}

QString markPicture(int mark)
{
    return u":/marks/%1.png"_s.arg(mark);
}

QString keyPicture(QStringView name)
{
    return u":/keys/"_s + name.toString() + u".png"_s;
}

QStringList keyNames()
{
    return {u"0"_s,       u"1"_s,      u"2"_s,       u"3"_s,      u"4"_s,        u"5"_s,
            u"6"_s,       u"7"_s,      u"8"_s,       u"9"_s,      u"plus"_s,     u"minus"_s,
            u"times"_s,   u"divide"_s, u"backspace"_s, u"lparen"_s, u"rparen"_s, u"percent"_s,
            u"permille"_s, u"point"_s, u"equals"_s,  u"clear"_s,  u"more"_s,     u"close"_s};
}

} // namespace xc::res
