#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Atomic saves of the files the candidate's progress lives in: the bytes go to
// a temporary file beside the target (".<name>.saving-<pid>"), which is
// written in full, synced to disk and closed, each step checked, then renamed
// over the target; the folder is synced so the new name survives a power
// loss. On any failure the temporary file is removed and the target is as it
// was. A kill between the steps can leave the temporary file behind; the
// program removes such leftovers of its own at start-up.
namespace xc {

// The system calls of a save, one by one, so that tests can make any of them
// fail. The real implementation calls POSIX; each call returns -1 and sets
// errno on failure, as POSIX does.
class SaveSteps
{
public:
    virtual ~SaveSteps() = default;
    virtual int open(const QByteArray& path);
    virtual long write(int fd, const char* data, long size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int rename(const QByteArray& from, const QByteArray& to);
    virtual int syncFolder(const QByteArray& folder);
    virtual int remove(const QByteArray& path);
};

// The process-wide steps; tests install a failing double for a scope.
SaveSteps& saveSteps();
class ScopedSaveSteps
{
public:
    explicit ScopedSaveSteps(SaveSteps* steps);
    ~ScopedSaveSteps();
    ScopedSaveSteps(const ScopedSaveSteps&) = delete;
    ScopedSaveSteps& operator=(const ScopedSaveSteps&) = delete;

private:
    SaveSteps* m_previous;
};

// Writes `bytes` as `fileName`, atomically; raises a Failure naming the file
// and the cause ("…/tbh.txt: No space left on device").
void saveAtomically(const QString& fileName, QByteArrayView bytes);

// The temporary file a save of `fileName` by this process writes.
QString temporaryNameFor(const QString& fileName);

// Removes the temporary files that interrupted saves of `fileNames` left in
// their folders: only files of our own naming, only those last written before
// `before` (the start of the running program). Returns how many went.
int removeStaleTemporaries(const QStringList& fileNames, const QDateTime& before);

} // namespace xc
