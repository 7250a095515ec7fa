#pragma once

// The program names the fonts of its design (微软雅黑, 宋体, Times New Roman,
// Arial); this maps the Chinese ones onto the installed Noto CJK families.
void installFontSubstitutions();

// Reads fontconfig's configuration and font caches (a few milliseconds, the
// larger part of filling Qt's font database). Meant for a thread started
// before the application object, whose font database then finds them read.
void loadFontConfiguration();
