/*
 * Holds a QLockFile named after a hash of the key in the runtime folder, or in the temp folder
 * when none exists. A failed try to take the lock sets m_anotherRunning only when another process
 * holds it. The lock is held for the object's life.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

SingleInstance::SingleInstance(const QString& key)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The key may hold any character; the file name holds only its hash.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    m_lock = std::make_unique<QLockFile>(folder + u"/xingce-"_s + QString::fromLatin1(hash) + u".lock"_s);
    // A stale time of 0 stops Qt from treating a lock as stale because of its age.
    m_lock->setStaleLockTime(0);
    // No waiting. Only LockFailedError means another holder; any other error leaves
    // m_anotherRunning false, so start-up goes on.
    if (!m_lock->tryLock(0))
        m_anotherRunning = m_lock->error() == QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance() = default;
