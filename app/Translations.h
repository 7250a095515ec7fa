#pragma once

// Loads Qt's own Simplified Chinese texts (qtbase_zh_CN from Qt's translation
// folder), so the standard buttons of message boxes read 是 / 否 / 确定 and the
// entry box's menu is Chinese. False when the file is not installed; the
// message boxes then name their buttons themselves.
bool installQtTranslation();
