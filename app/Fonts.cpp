/*
 * Tells Qt which installed Noto CJK family to draw for two Chinese font names, and initialises
 * fontconfig.
 */
#include "app/Fonts.h"

#include <QFont>

#include <fontconfig/fontconfig.h>

using namespace Qt::Literals::StringLiterals;

void installFontSubstitutions()
{
    QFont::insertSubstitution(u"微软雅黑"_s, u"Noto Sans CJK SC"_s);
    QFont::insertSubstitution(u"宋体"_s, u"Noto Serif CJK SC"_s);
}

void loadFontConfiguration()
{
    FcInit();
}
