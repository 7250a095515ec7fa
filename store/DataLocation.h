#pragma once

#include <QString>
#include <QStringList>

namespace xc {

// Where the program reads its question database and keeps the candidate's
// progress files (tbh.txt, scj.txt and any later file of ours).
//
// - Portable: a folder "data" beside the executable that holds gwygk.docx.
//   Everything is read and written there, as in a build folder or a copy
//   carried on a stick.
// - Installed: otherwise, when the installed share folder holds gwygk.docx.
//   The database is read from there (it is not the user's to write) and the
//   progress files live in the user's own data folder, which the program
//   creates; the tree files are provisioned there at the first start.
// - Missing: neither. The program looks where a portable copy keeps its
//   files and fails there as a copy without its data folder does: the tree
//   file cannot be created, its error box, then the end. It never creates
//   "data" itself.
struct DataLocation
{
    enum class Mode { Portable, Installed, Missing };

    Mode mode = Mode::Missing;
    QString databaseFile;   // gwygk.docx
    QString progressFolder; // tbh.txt, scj.txt
    // The databases the rule looked for, in its order: what --help names when
    // none was found.
    QStringList searchedDatabases;
    // Installed, but the user has no usable data folder (see chooseDataLocation).
    bool noUserFolder = false;

    // Only the user's data folder is ours to create.
    bool createsProgressFolder() const { return mode == Mode::Installed; }
    QString topicTreeFile() const { return progressFolder + QStringLiteral("/tbh.txt"); }
    QString favoritesTreeFile() const { return progressFolder + QStringLiteral("/scj.txt"); }

    // Everything in one folder that already exists (a portable copy's data/,
    // a test's copy of the data).
    static DataLocation inFolder(const QString& folder);
};

// The rule. `executableFolder` is the program's own folder,
// `installedDataFolder` the share/xingce folder of its installation (found
// from the executable, so a relocated prefix works) and `userDataFolder` the
// user's data folder for this program. A user folder that is empty or
// relative (no usable home) cannot hold progress: installed mode then falls
// back to Missing rather than writing beside the working directory.
DataLocation chooseDataLocation(const QString& executableFolder, const QString& installedDataFolder,
                                const QString& userDataFolder);

// The rule applied to this process: the executable's folder, the installed
// share folder at its build-time place relative to it, and
// $XDG_DATA_HOME/<application id>. Needs a QCoreApplication.
DataLocation programDataLocation();

// "portable", "installed", "missing".
QString modeName(DataLocation::Mode mode);

// Lines for people (--help, --version, the start-up log): the mode, where the
// database is read and where progress is kept.
QString describe(const DataLocation& location);

} // namespace xc
