#pragma once

#include "store/AtomicSave.h"

#include <cerrno>

// Save steps that fail at one step with one error, like KeePassXC's FailDevice:
// everything else goes to the real system calls.
class FailingSaveSteps : public xc::SaveSteps
{
public:
    enum class Step { None, Open, Write, ShortWrite, Sync, Close, Rename, SyncFolder };

    FailingSaveSteps(Step step, int error)
        : m_step(step)
        , m_error(error)
    {
    }

    void clear() { m_step = Step::None; }

    int open(const QByteArray& path) override { return failAt(Step::Open) ? -1 : SaveSteps::open(path); }
    long write(int fd, const char* data, long size) override
    {
        if (failAt(Step::Write))
            return -1;
        // A disk that fills up: half the bytes go, then nothing more.
        if (m_step == Step::ShortWrite) {
            if (m_shortWritten)
                return 0;
            m_shortWritten = true;
            return SaveSteps::write(fd, data, size / 2);
        }
        return SaveSteps::write(fd, data, size);
    }
    int sync(int fd) override { return failAt(Step::Sync) ? -1 : SaveSteps::sync(fd); }
    int close(int fd) override
    {
        const int result = SaveSteps::close(fd);
        return failAt(Step::Close) ? -1 : result;
    }
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        return failAt(Step::Rename) ? -1 : SaveSteps::rename(from, to);
    }
    int syncFolder(const QByteArray& folder) override
    {
        return failAt(Step::SyncFolder) ? -1 : SaveSteps::syncFolder(folder);
    }

private:
    bool failAt(Step step)
    {
        if (step != m_step)
            return false;
        errno = m_error;
        return true;
    }

    Step m_step;
    int m_error;
    bool m_shortWritten = false;
};
