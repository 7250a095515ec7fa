#pragma once

// The program names the fonts of its design (微软雅黑, 宋体, Times New Roman,
// Arial); this maps the Chinese ones onto the installed Noto CJK families.
void installFontSubstitutions();
