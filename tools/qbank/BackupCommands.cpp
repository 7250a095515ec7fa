// backups and restore: the progress backups the program keeps in DATA/backup
// (store/ProgressBackups.h), listed and put back by hand.
#include "CommandLine.h"
#include "Commands.h"

#include "common/Failure.h"
#include "store/ProgressBackups.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using File = xc::ProgressBackups::File;

namespace qbank {

namespace {

// Also sets the width of the time column that line() pads to.
const QString TimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;

// Neither command has options; a stray one (--key) must not pass unnoticed.
QStringList positionalOnly(const QStringList& args, qsizetype count)
{
    // A lone "-" passes this check and counts as a positional argument.
    for (const QString& arg : args) {
        if (arg.startsWith(u'-') && arg.size() > 1)
            throw UsageFailure(u"unknown option %1"_s.arg(arg));
    }
    return parseArgs(args, count).positional;
}

xc::ProgressBackups backupsOf(const QString& data)
{
    // A path that is not an existing folder fails here, with the path in native-separator form in
    // the message.
    if (!QFileInfo(data).isDir())
        throw xc::Failure(u"%1: not a folder"_s.arg(QDir::toNativeSeparators(data)));
    // Both tree files sit directly in the data folder. The favorites key is handed over so that
    // key(which) can return the key each file loads with.
    return xc::ProgressBackups(data + u"/tbh.txt"_s, data + u"/scj.txt"_s, xc::settings::favoritesKey());
}

// What a tree file holds, in counts: "tbh.txt: 35 nodes, 200 not done, 5 right, 4 wrong".
QString describe(const xc::ProgressBackups& backups, File which, const QString& file)
{
    // The name comes from the live target even when a backup copy is described, so every column
    // reads tbh.txt or scj.txt.
    const QString name = QFileInfo(backups.target(which)).fileName();
    // A path that is empty or absent on disk is shown as missing, not as an error.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return name + u": missing"_s;
    xc::TopicTree tree;
    try {
        xc::ProtectedTreeFile::LoadFromProtectedFile(tree, file, backups.key(which));
    } catch (const xc::Failure& failure) {
        // A load failure becomes part of the description, so one broken file does not stop the
        // listing.
        return u"%1: does not load (%2)"_s.arg(name, failure.message());
    }
    qsizetype lines = 0, right = 0, wrong = 0;
    // Each node's Lines list is counted: not-done entries in the topic file and favorites in the
    // favorites file. Right and wrong lists are parsed from their texts first, and only for the
    // topic file.
    tree.forEachNode([&](xc::TopicNode& node) {
        lines += node.Lines().size();
        if (which == File::Topic) {
            node.fillListsFromTexts();
            right += node.RightList().size();
            wrong += node.WrongList().size();
        }
    });
    if (which == File::Favorites)
        return u"%1: %2 nodes, %3 favorites"_s.arg(name).arg(tree.nodeCount()).arg(lines);
    return u"%1: %2 nodes, %3 not done, %4 right, %5 wrong"_s.arg(name).arg(tree.nodeCount()).arg(lines).arg(right).arg(
        wrong);
}

QString line(const QString& when, const QString& time, const QString& topic, const QString& favorites)
{
    // The stamp is padded to 15 characters and the time to the width of TimeFormat, so the
    // description columns start aligned.
    return u"%1  %2  %3; %4\n"_s.arg(when.leftJustified(15), time.leftJustified(TimeFormat.size()), topic, favorites);
}

} // namespace

// Prints the live pair first with an empty time, then one row per backup in the order list()
// returns, and a note when there are none.
int backups(const QStringList& args)
{
    const QString data = positionalOnly(args, 1).first();
    const xc::ProgressBackups backups = backupsOf(data);
    QString out = line(u"in use"_s, QString(), describe(backups, File::Topic, backups.target(File::Topic)),
                       describe(backups, File::Favorites, backups.target(File::Favorites)));
    const QList<xc::ProgressBackups::Backup> list = backups.list();
    for (const xc::ProgressBackups::Backup& backup : list) {
        out += line(backup.stamp, backup.time.toString(TimeFormat), describe(backups, File::Topic, backup.topicFile),
                    describe(backups, File::Favorites, backup.favoritesFile));
    }
    if (list.isEmpty())
        out += u"No backups in %1.\n"_s.arg(QDir::toNativeSeparators(backups.folder()));
    printOut(out);
    return Success;
}

int restore(const QStringList& args)
{
    const QStringList positional = positionalOnly(args, 2);
    const QString& when = positional[1];
    // WHEN is parsed before the folder is touched, so a malformed time is a usage error and
    // nothing is restored.
    if (!xc::ProgressBackups::timeOf(when).isValid())
        throw UsageFailure(u"WHEN is a time as \"qbank backups\" shows it, such as 20261213-153000, not %1"_s.arg(when));
    xc::ProgressBackups backups = backupsOf(positional[0]);
    const QStringList kept =
        backups.restorePair(when, xc::ProgressBackups::ReplacedMarker, QDateTime::currentDateTime());
    QString out = u"Restored tbh.txt and scj.txt from the backup of %1.\n"_s.arg(
        xc::ProgressBackups::timeOf(when).toString(TimeFormat));
    // restorePair gives the topic file's kept path first and the favorites file's second. An empty
    // entry means no live file was there to keep.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QString name = QFileInfo(backups.target(i == 0 ? File::Topic : File::Favorites)).fileName();
        out += kept[i].isEmpty() ? u"There was no %1 to keep.\n"_s.arg(name)
                                 : u"The %1 it replaced is kept as %2.\n"_s.arg(name, QDir::toNativeSeparators(kept[i]));
    }
    printOut(out);
    return Success;
}

} // namespace qbank
