#pragma once

#include <QEvent>

// The frame's two posted messages, numbered as on Windows (WM_APP + 100 and
// + 101), which lies inside Qt's user event range.
inline constexpr QEvent::Type ModuleCommandMessage = QEvent::Type(0x8064);
inline constexpr QEvent::Type ControlClickMessage = QEvent::Type(0x8065);

// A posted window message with its two parameters.
class SkinMessage final : public QEvent
{
public:
    SkinMessage(QEvent::Type type, int wParam, int lParam)
        : QEvent(type), WParam(wParam), LParam(lParam)
    {
    }

    const int WParam;
    const int LParam;
};
