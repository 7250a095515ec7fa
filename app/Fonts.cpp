#include "app/Fonts.h"

#include <QFont>

using namespace Qt::Literals::StringLiterals;

void installFontSubstitutions()
{
    QFont::insertSubstitution(u"微软雅黑"_s, u"Noto Sans CJK SC"_s);
    QFont::insertSubstitution(u"宋体"_s, u"Noto Serif CJK SC"_s);
}
