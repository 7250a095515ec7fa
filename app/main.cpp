#include "app/CommandLine.h"
#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/MessageBoxDialogs.h"
#include "app/Program.h"
#include "app/Translations.h"

#include "common/Dialogs.h"
#include "store/DataLocation.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <thread>

namespace {

// Off by default; QT_LOGGING_RULES="xingce.data=true" shows where the data is.
Q_LOGGING_CATEGORY(lcData, "xingce.data", QtWarningMsg)

void logDataLocation(const xc::DataLocation& location)
{
    const QStringList lines = xc::describe(location).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        qCInfo(lcData).noquote() << line.trimmed();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QString::fromUtf8(xc::settings::Version));
    if (const std::optional<int> answered = answerInformationOptions(argc, argv))
        return *answered;

    // fontconfig and the cipher library read their settings while Qt starts;
    // Qt's font database and the first tree file then find them read. Both
    // libraries are thread-safe.
    std::jthread fontConfiguration(loadFontConfiguration);
    std::jthread cipher(xc::ProtectedTreeFile::prepareCipher);
    QApplication app(argc, argv);
    if (const std::optional<int> refused = refuseUnknownArguments(QCoreApplication::arguments()))
        return *refused;
    // Wayland's app id, so the window belongs to the desktop entry; on X11
    // the entry's StartupWMClass does the same.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(xc::settings::ApplicationId));
    // Qt's font database (a fontconfig scan of every installed font) fills
    // beside the window's construction; the window waits for it only when it
    // first lays out text. QFontDatabase is thread-safe.
    installFontSubstitutions(); // a table no lock guards: before any other thread uses fonts
    fontConfiguration.join();   // or both would read the configuration
    const std::jthread fonts([] { QFontDatabase::families(); });
    installQtTranslation();
    MessageBoxDialogs dialogs;
    xc::installDialogs(&dialogs);

    const xc::DataLocation location = xc::programDataLocation();
    logDataLocation(location);
    // The window reads the tree files through the cipher library: its
    // initialisation is finished first, never raced.
    cipher.join();
    TForm1 form(location);
    return runMainWindow(form);
}
