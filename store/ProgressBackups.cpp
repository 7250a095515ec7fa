#include "store/ProgressBackups.h"

#include "common/Failure.h"
#include "store/AtomicSave.h"
#include "store/ProgressFiles.h"
#include "store/ProtectedTreeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace xc {

namespace {

const QString StampFormat = u"yyyyMMdd-HHmmss"_s;
constexpr qsizetype StampLength = 15;
// A clock that gives the same second over and over must not keep a save
// waiting: after this many taken seconds in a row something else is wrong.
constexpr int MaxTakenSeconds = 1000;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw Failure(u"%1: %2"_s.arg(shown(path), why));
}

// A tree file's bytes, refused before reading when no tree file can be that large.
QByteArray readTreeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    if (file.size() > ProtectedTreeFile::MaxFileSize)
        fail(path, u"too large for a tree file"_s);
    QByteArray bytes = file.read(ProtectedTreeFile::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    return bytes;
}

void checkLoads(const QString& path, const QByteArray& bytes, const QByteArray& key)
{
    try {
        TopicTree tree;
        ProtectedTreeFile::decode(tree, bytes, key);
    } catch (const Failure& failure) {
        fail(path, u"does not load (%1)"_s.arg(failure.message()));
    }
}

// `from`, or the first second after it whose stamp is not taken yet.
QDateTime firstFreeSecond(const QDateTime& from, const std::function<bool(const QString& stamp)>& taken)
{
    QDateTime time = from;
    for (int i = 0; i < MaxTakenSeconds; ++i, time = time.addSecs(1)) {
        if (!taken(ProgressBackups::stampOf(time)))
            return time;
    }
    throw Failure(u"No free name for a file of the time %1."_s.arg(ProgressBackups::stampOf(from)));
}

} // namespace

// What replace() did, so that restorePair() can take it back.
struct ProgressBackups::Replacement
{
    bool existed = false;
    QByteArray previous; // the replaced file's bytes
    QString aside;       // where they were kept
};

ProgressBackups::ProgressBackups(QString topicTreeFile, QString favoritesTreeFile, QByteArray favoritesKey)
    : m_topicTreeFile(std::move(topicTreeFile))
    , m_favoritesTreeFile(std::move(favoritesTreeFile))
    , m_favoritesKey(std::move(favoritesKey))
{
}

ProgressBackups::ProgressBackups(const ProgressFiles& files)
    : ProgressBackups(files.topicTreeFile(), files.favoritesTreeFile(), files.favoritesKey())
{
}

QString ProgressBackups::folder() const
{
    return QFileInfo(m_topicTreeFile).path() + u"/backup"_s;
}

QString ProgressBackups::backupFile(File which, const QString& stamp) const
{
    const QFileInfo info(target(which));
    const QString suffix = info.suffix();
    return folder() + u'/' + info.completeBaseName() + u'-' + stamp + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString ProgressBackups::stampOf(const QDateTime& time)
{
    return time.toString(StampFormat);
}

QDateTime ProgressBackups::timeOf(const QString& stamp)
{
    if (stamp.size() != StampLength || stamp[8] != u'-')
        return {};
    for (qsizetype i = 0; i < StampLength; ++i) {
        if (i != 8 && !(stamp[i] >= u'0' && stamp[i] <= u'9'))
            return {};
    }
    const QDate date = QDate::fromString(stamp.left(8), u"yyyyMMdd"_s);
    const QTime time = QTime::fromString(stamp.mid(9), u"HHmmss"_s);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString ProgressBackups::stampIn(const QString& name, File which) const
{
    // Exactly our naming: the file's base name, "-", a stamp, its suffix.
    const QFileInfo info(target(which));
    const QString head = info.completeBaseName() + u'-';
    const QString tail = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    if (name.size() != head.size() + StampLength + tail.size() || !name.startsWith(head) || !name.endsWith(tail))
        return {};
    const QString stamp = name.mid(head.size(), StampLength);
    return timeOf(stamp).isValid() ? stamp : QString();
}

QList<ProgressBackups::Backup> ProgressBackups::list() const
{
    QMap<QString, Backup> byStamp;
    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        for (const File which : {File::Topic, File::Favorites}) {
            const QString stamp = stampIn(name, which);
            if (stamp.isEmpty())
                continue;
            Backup& backup = byStamp[stamp];
            backup.stamp = stamp;
            backup.time = timeOf(stamp);
            (which == File::Topic ? backup.topicFile : backup.favoritesFile) = folder() + u'/' + name;
        }
    }
    QList<Backup> newestFirst = byStamp.values(); // stamps sort as their times do
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

std::optional<ProgressBackups::Backup> ProgressBackups::find(const QString& stamp) const
{
    for (const Backup& backup : list()) {
        if (backup.stamp == stamp)
            return backup;
    }
    return std::nullopt;
}

QString ProgressBackups::backUp(const QDateTime& now)
{
    // Both files are read and checked before anything is written.
    const QByteArray topic = readTreeFile(m_topicTreeFile);
    checkLoads(m_topicTreeFile, topic, key(File::Topic));
    const QByteArray favorites = readTreeFile(m_favoritesTreeFile);
    checkLoads(m_favoritesTreeFile, favorites, key(File::Favorites));

    // Nothing changed since the newest pair: a new, identical pair would only
    // push an older, different state out of the kept ten.
    const QList<Backup> existing = list();
    if (!existing.isEmpty()) {
        const Backup& newest = existing.first();
        if (!newest.topicFile.isEmpty() && !newest.favoritesFile.isEmpty()
            && readTreeFile(newest.topicFile) == topic && readTreeFile(newest.favoritesFile) == favorites)
            return newest.stamp;
    }

    if (!QDir().mkpath(folder()))
        fail(folder(), u"cannot create the folder"_s);
    const QString stamp = stampOf(firstFreeSecond(now, [this](const QString& s) {
        return QFileInfo::exists(backupFile(File::Topic, s)) || QFileInfo::exists(backupFile(File::Favorites, s));
    }));
    const QString topicCopy = backupFile(File::Topic, stamp);
    const QString favoritesCopy = backupFile(File::Favorites, stamp);
    try {
        saveAtomically(topicCopy, topic);
        saveAtomically(favoritesCopy, favorites);
    } catch (const Failure&) {
        // Half a pair is no backup; both names were free, so whatever is there is ours.
        QFile::remove(topicCopy);
        QFile::remove(favoritesCopy);
        throw;
    }

    // The oldest times beyond the kept number go; the new pair always stays,
    // even when a clock set back makes it look older than the rest.
    QStringList notRemoved;
    int kept = 1;
    for (const Backup& backup : list()) {
        if (backup.stamp == stamp)
            continue;
        if (kept < KeptPairs) {
            ++kept;
            continue;
        }
        for (const QString& file : {backup.topicFile, backup.favoritesFile}) {
            QFile old(file);
            if (!file.isEmpty() && !old.remove())
                notRemoved << u"%1 (%2)"_s.arg(shown(file), old.errorString());
        }
    }
    if (!notRemoved.isEmpty())
        throw Failure(u"Old backups could not be removed: %1"_s.arg(notRemoved.join(u", "_s)));
    return stamp;
}

std::optional<ProgressBackups::Backup> ProgressBackups::newestLoadable(File which) const
{
    for (const Backup& backup : list()) {
        if (backup.file(which).isEmpty())
            continue;
        try {
            TopicTree tree;
            ProtectedTreeFile::LoadFromProtectedFile(tree, backup.file(which), key(which));
            return backup;
        } catch (const Failure&) {
            // Damaged too: an older one may do.
        }
    }
    return std::nullopt;
}

ProgressBackups::Replacement ProgressBackups::replace(File which, const QByteArray& bytes, const QString& marker,
                                                      const QDateTime& now)
{
    const QString& file = target(which);
    Replacement done;
    done.existed = QFileInfo(file).exists() || QFileInfo(file).isSymLink();
    if (done.existed) {
        done.previous = readTreeFile(file);
        const QString prefix = file + marker;
        done.aside = prefix + stampOf(firstFreeSecond(now, [&prefix](const QString& s) {
                         return QFileInfo::exists(prefix + s) || QFileInfo(prefix + s).isSymLink();
                     }));
        // Kept by a copy, not a rename: the file is in its place at every moment.
        saveAtomically(done.aside, done.previous);
    }
    try {
        saveAtomically(file, bytes);
    } catch (const Failure&) {
        // The file is as it was: its copy beside it would only be a puzzle.
        if (done.existed)
            QFile::remove(done.aside);
        throw;
    }
    return done;
}

QString ProgressBackups::restore(File which, const QString& stamp, const QString& marker, const QDateTime& now)
{
    const std::optional<Backup> backup = find(stamp);
    if (!backup || backup->file(which).isEmpty())
        fail(folder(), u"no backup of %1 taken at %2"_s.arg(QFileInfo(target(which)).fileName(), stamp));
    const QByteArray bytes = readTreeFile(backup->file(which));
    checkLoads(backup->file(which), bytes, key(which));
    return replace(which, bytes, marker, now).aside;
}

QStringList ProgressBackups::restorePair(const QString& stamp, const QString& marker, const QDateTime& now)
{
    const std::optional<Backup> backup = find(stamp);
    if (!backup)
        fail(folder(), u"no backup taken at %1"_s.arg(stamp));
    QByteArray bytes[2];
    int i = 0;
    for (const File which : {File::Topic, File::Favorites}) {
        if (backup->file(which).isEmpty())
            fail(folder(), u"the backup taken at %1 has no %2"_s.arg(stamp, QFileInfo(target(which)).fileName()));
        bytes[i] = readTreeFile(backup->file(which));
        checkLoads(backup->file(which), bytes[i], key(which));
        ++i;
    }

    const Replacement topic = replace(File::Topic, bytes[0], marker, now);
    try {
        const Replacement favorites = replace(File::Favorites, bytes[1], marker, now);
        return {topic.aside, favorites.aside};
    } catch (const Failure& failure) {
        // One file restored and not the other would be neither state: the
        // topic tree file goes back to what it was.
        QString putBack = u"; %1 was put back as it was"_s.arg(shown(m_topicTreeFile));
        try {
            if (topic.existed) {
                saveAtomically(m_topicTreeFile, topic.previous);
                QFile::remove(topic.aside);
            } else {
                QFile::remove(m_topicTreeFile);
            }
        } catch (const Failure& undo) {
            putBack = u"; %1 is the restored one (%2), the one before is kept as %3"_s.arg(
                shown(m_topicTreeFile), undo.message(), shown(topic.aside));
        }
        throw Failure(failure.message() + putBack);
    }
}

} // namespace xc
