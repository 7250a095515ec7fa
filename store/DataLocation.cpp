/*
 * Decides where the question database is read and where progress files are kept, and renders that
 * choice for people. chooseDataLocation starts from a portable location beside the executable and
 * switches to the installed database with a per-user progress folder only when the portable
 * database is absent; programDataLocation feeds it this process's folders.
 */
#include "store/DataLocation.h"

#include "xingce/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace xc {

namespace {

const QString DatabaseName = u"gwygk.docx"_s;

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

DataLocation DataLocation::inFolder(const QString& folder)
{
    DataLocation location;
    location.mode = Mode::Portable;
    location.databaseFile = folder + u'/' + DatabaseName;
    location.progressFolder = folder;
    location.searchedDatabases = {location.databaseFile};
    return location;
}

DataLocation chooseDataLocation(const QString& executableFolder, const QString& installedDataFolder,
                                const QString& userDataFolder)
{
    // cleanPath also folds ".." segments, so "/opt/x/bin" gives the database
    // "/opt/x/bin/data/gwygk.docx".
    const QString portableFolder = QDir::cleanPath(executableFolder + u"/data"_s);
    DataLocation location = DataLocation::inFolder(portableFolder);
    const QString installedDatabase =
        installedDataFolder.isEmpty() ? QString() : QDir::cleanPath(installedDataFolder + u'/' + DatabaseName);
    // The portable database comes first, then the installed one, so describe lists them in search
    // order.
    if (!installedDatabase.isEmpty())
        location.searchedDatabases << installedDatabase;

    if (isFile(location.databaseFile))
        return location;
    // Every early return below keeps the portable paths, so a Missing location points where a
    // portable copy would keep its files.
    location.mode = DataLocation::Mode::Missing;
    const bool userFolderUsable = !userDataFolder.isEmpty() && QDir::isAbsolutePath(userDataFolder);
    if (installedDatabase.isEmpty() || !isFile(installedDatabase))
        return location;
    // The installed database exists but progress has nowhere to go: still Missing, flagged so
    // describe can say why.
    if (!userFolderUsable) {
        location.noUserFolder = true;
        return location;
    }
    location.mode = DataLocation::Mode::Installed;
    location.databaseFile = installedDatabase;
    location.progressFolder = QDir::cleanPath(userDataFolder);
    return location;
}

DataLocation programDataLocation()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString installed = QString::fromUtf8(settings::InstalledDataFromExecutable);
    // An empty writable location stays empty rather than becoming "/<id>", so chooseDataLocation
    // sees no usable user folder.
    QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!user.isEmpty())
        user += u'/' + QString::fromUtf8(settings::ApplicationId);
    return chooseDataLocation(executableFolder, executableFolder + u'/' + installed, user);
}

QString modeName(DataLocation::Mode mode)
{
    switch (mode) {
    case DataLocation::Mode::Portable:
        return u"portable"_s;
    case DataLocation::Mode::Installed:
        return u"installed"_s;
    case DataLocation::Mode::Missing:
        break;
    }
    return u"missing"_s;
}

QString describe(const DataLocation& location)
{
    const QString database = QDir::toNativeSeparators(location.databaseFile);
    const QString progress = QDir::toNativeSeparators(location.progressFolder);
    switch (location.mode) {
    case DataLocation::Mode::Portable:
        // %1 is the progress folder, used twice, and %2 the database: the reverse of the Installed
        // text's order.
        return u"Data: portable, everything in %1\n"
               "  question database: %2\n"
               "  progress files:    %1\n"_s.arg(progress, database);
    case DataLocation::Mode::Installed:
        return u"Data: installed\n"
               "  question database: %1 (read only)\n"
               "  progress files:    %2\n"_s.arg(database, progress);
    case DataLocation::Mode::Missing:
        break;
    }
    // Checked before the search list, which would otherwise name an installed database that does
    // exist.
    if (location.noUserFolder)
        return u"Data: missing, no folder for the progress files (HOME is not usable)\n"_s;
    QStringList searched;
    for (const QString& file : location.searchedDatabases)
        searched << QDir::toNativeSeparators(file);
    return u"Data: missing, no question database at %1\n"_s.arg(searched.join(u" or "_s));
}

} // namespace xc
