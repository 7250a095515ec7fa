#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The rule that only one copy of the program runs per user: a lock file
// named after a key (the application title by default) in the user's runtime
// folder. The lock dies with its process, so a crashed copy never blocks the
// next start, and the copy that asks never finds itself.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& key);
    ~SingleInstance();

    // True when another running copy holds the key.
    bool anotherIsRunning() const { return m_anotherRunning; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_anotherRunning = false;
};
