#pragma once

#include <QString>

#include <functional>

namespace xc {

// The application title: the executable's name without folder and without
// everything from its first full stop, first letter upper case and the rest in
// lower case ("xingce" gives "Xingce"). It captions the error box.
QString applicationTitle();

// The one guard between event handlers and Qt's event loop: runs `handler`
// and, when it raises a Failure, shows the error box (stop icon, OK, the
// failure's message, the application title as caption). The handler stops
// where it failed; nothing propagates into Qt. Returns false after a failure.
bool runGuarded(const std::function<void()>& handler);

} // namespace xc
