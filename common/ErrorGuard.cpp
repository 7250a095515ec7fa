/*
 * Turns the executable's file name into a caption, and runs a handler so that a Failure it raises
 * becomes an error box instead of leaving the call.
 */
#include "common/ErrorGuard.h"

#include "common/Dialogs.h"
#include "common/Failure.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace xc {

QString applicationTitle()
{
    // Without an application object there is no file path, so the name falls back to
    // applicationName().
    QString name = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QString();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // An empty name is returned as it is, with no casing step.
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

bool runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Failure& failure) {
        showMessage(failure.message(), applicationTitle(), MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
}

} // namespace xc
