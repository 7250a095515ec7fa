/*
 * Replaces a file atomically: it writes a hidden sibling, syncs and closes it, renames it over the
 * target, then syncs the folder. Each system call goes through SaveSteps, which ScopedSaveSteps
 * can swap for a scope and then restore. A failure throws Failure with the file name and the errno
 * text; before the rename, the temporary file is removed first. removeStaleTemporaries deletes
 * leftover temporaries from earlier runs.
 */
#include "store/AtomicSave.h"

#include "common/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace xc {

namespace {

// g_posix holds the real calls; g_steps points at whichever set is current.
SaveSteps g_posix;
SaveSteps* g_steps = &g_posix;

const QString Marker = u".saving-"_s;

[[noreturn]] void failed(const QString& fileName, int error)
{
    throw Failure(u"%1: %2"_s.arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

int SaveSteps::open(const QByteArray& path)
{
    // Truncates any temporary left by the same process number; mode 0644 is still subject to the
    // umask.
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

long SaveSteps::write(int fd, const char* data, long size)
{
    return long(::write(fd, data, size_t(size)));
}

int SaveSteps::sync(int fd)
{
    return ::fdatasync(fd);
}

int SaveSteps::close(int fd)
{
    return ::close(fd);
}

int SaveSteps::rename(const QByteArray& from, const QByteArray& to)
{
    return ::rename(from.constData(), to.constData());
}

int SaveSteps::syncFolder(const QByteArray& folder)
{
    // errno is kept across the close, so the caller reports the fsync error.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

int SaveSteps::remove(const QByteArray& path)
{
    return ::unlink(path.constData());
}

SaveSteps& saveSteps()
{
    return *g_steps;
}

ScopedSaveSteps::ScopedSaveSteps(SaveSteps* steps)
    : m_previous(g_steps)
{
    // A null argument selects the real calls. Each scope restores the previous set, so nested
    // scopes unwind in reverse order.
    g_steps = steps ? steps : &g_posix;
}

ScopedSaveSteps::~ScopedSaveSteps()
{
    g_steps = m_previous;
}

QString temporaryNameFor(const QString& fileName)
{
    const QFileInfo info(fileName);
    // "/d/rec.db" in process 4321 gives "/d/.rec.db.saving-4321": the leading dot hides it, and
    // the process number keeps processes apart.
    return info.path() + u"/."_s + info.fileName() + Marker + QString::number(::getpid());
}

void saveAtomically(const QString& fileName, QByteArrayView bytes)
{
    SaveSteps& steps = saveSteps();
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = QFile::encodeName(temporaryNameFor(fileName));
    int fd = steps.open(temporary);
    if (fd < 0)
        failed(fileName, errno);
    // From here on a failure removes the temporary file.
    const auto abandon = [&](int error) {
        if (fd >= 0)
            steps.close(fd);
        steps.remove(temporary);
        failed(fileName, error);
    };
    // Loops over partial writes and retries EINTR. A write that returns 0 is treated as ENOSPC.
    for (qsizetype done = 0; done < bytes.size();) {
        const long written = steps.write(fd, bytes.data() + done, long(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            abandon(written < 0 ? errno : ENOSPC);
        done += written;
    }
    // A failed sync means the data may never reach the disk: the old file stays.
    if (steps.sync(fd) != 0)
        abandon(errno);
    const int closing = steps.close(fd);
    // Cleared before the check, so abandon does not close the descriptor a second time.
    fd = -1;
    if (closing != 0)
        abandon(errno);
    if (steps.rename(temporary, target) != 0)
        abandon(errno);
    // After the rename the temporary no longer exists, so a failed folder sync throws without
    // removing anything, and the new content is already in place.
    if (steps.syncFolder(QFile::encodeName(QFileInfo(fileName).path())) != 0)
        failed(fileName, errno);
}

// Only names whose suffix after the marker parses as a number, and that were modified before
// `before`, are removed. It returns how many were deleted.
int removeStaleTemporaries(const QStringList& fileNames, const QDateTime& before)
{
    int removed = 0;
    for (const QString& fileName : fileNames) {
        const QFileInfo target(fileName);
        const QString prefix = u"."_s + target.fileName() + Marker;
        const QFileInfoList leftovers =
            QDir(target.path()).entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& leftover : leftovers) {
            // Only ours: the marker followed by a process number, nothing else.
            bool isNumber = false;
            leftover.fileName().mid(prefix.size()).toLongLong(&isNumber);
            if (!isNumber || leftover.lastModified() >= before)
                continue;
            if (QFile::remove(leftover.filePath()))
                ++removed;
        }
    }
    return removed;
}

} // namespace xc
