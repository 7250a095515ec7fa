#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace xc {

class ProgressFiles;

// Copies of the candidate's two progress files, so that a damaged file never
// costs more than the last session. At a confirmed exit the files as they
// stand on disk (what the previous exit wrote) are copied into the folder
// "backup" beside them as a pair that shares its time:
//
//   backup/tbh-20261213-153000.txt   backup/scj-20261213-153000.txt
//
// The newest KeptPairs times stay; older files of exactly that naming go.
// Nothing else in the folder is ever touched, and no file of the candidate is
// deleted: a file that a restore replaces is first kept beside it as
// "tbh.txt.damaged-<time>" (or ".replaced-<time>").
//
// Every write goes through saveAtomically. Failures raise an xc::Failure
// naming the file and the cause.
class ProgressBackups
{
public:
    static constexpr int KeptPairs = 10;

    enum class File { Topic, Favorites };

    // One backup time with the files it has (a pair, or what is left of one).
    struct Backup
    {
        QString stamp;   // "20261213-153000", local time
        QDateTime time;  // the same, for showing
        QString topicFile;     // full path; empty when the time has no such file
        QString favoritesFile;
        const QString& file(File which) const { return which == File::Topic ? topicFile : favoritesFile; }
    };

    // Markers of the files a restore keeps beside the one it replaces.
    static inline const QString DamagedMarker = QStringLiteral(".damaged-");
    static inline const QString ReplacedMarker = QStringLiteral(".replaced-");

    ProgressBackups(QString topicTreeFile, QString favoritesTreeFile, QByteArray favoritesKey);
    explicit ProgressBackups(const ProgressFiles& files);

    // "backup" beside the topic tree file.
    QString folder() const;
    const QString& target(File which) const { return which == File::Topic ? m_topicTreeFile : m_favoritesTreeFile; }
    QByteArray key(File which) const { return which == File::Topic ? QByteArray() : m_favoritesKey; }
    // The name a backup of `which` taken at `stamp` has in the folder.
    QString backupFile(File which, const QString& stamp) const;

    // Every backup time in the folder, newest first.
    QList<Backup> list() const;
    std::optional<Backup> find(const QString& stamp) const;

    // Copies both files as they are into the folder, named after `now` (the
    // next free second when that time is taken), then removes the oldest
    // times beyond KeptPairs; the new pair always stays. A file that does not
    // load is not copied: it would only push a good backup out. On failure no
    // part of the new pair is left. When both files equal the newest pair, no
    // pair is added and its stamp is returned. Returns the pair's stamp.
    QString backUp(const QDateTime& now);

    // The newest backup of `which` that loads with its key.
    std::optional<Backup> newestLoadable(File which) const;

    // Puts the backup of `which` taken at `stamp` in place of the file, which
    // is first kept beside itself as "<file><marker><time>". The backup must
    // load. Returns the name the replaced file was kept as (empty when there
    // was no file). On failure the file is as it was and nothing is added.
    QString restore(File which, const QString& stamp, const QString& marker, const QDateTime& now);

    // Both files of `stamp`, for a candidate who goes back by hand: both
    // backups must load before either file is touched, and a failure with the
    // second puts the first back. Returns the names the replaced files were
    // kept as.
    QStringList restorePair(const QString& stamp, const QString& marker, const QDateTime& now);

    // "20261213-153000" for a time, and back; an invalid time for any other text.
    static QString stampOf(const QDateTime& time);
    static QDateTime timeOf(const QString& stamp);

private:
    struct Replacement;
    // The stamp of a file name of the folder when it is a backup of `which`; empty otherwise.
    QString stampIn(const QString& name, File which) const;
    Replacement replace(File which, const QByteArray& bytes, const QString& marker, const QDateTime& now);

    QString m_topicTreeFile;
    QString m_favoritesTreeFile;
    QByteArray m_favoritesKey;
};

} // namespace xc
