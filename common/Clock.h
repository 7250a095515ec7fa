#pragma once

#include <QtGlobal>

namespace xc {

// The one seam for time: the study record stamps its events with it and the
// practice timer counts with it, so tests set the time instead of waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    // Wall-clock time, milliseconds since 1970-01-01 UTC: when something happened.
    virtual qint64 nowMs() const = 0;
    // A steady count of milliseconds that never jumps with the wall clock:
    // how long something took.
    virtual qint64 steadyMs() const = 0;
};

// The process-wide clock: the system's, unless a test installed another.
Clock& clock();
void installClock(Clock* implementation);

// Installs a clock for a scope and restores the previous one.
class ScopedClock
{
public:
    explicit ScopedClock(Clock* implementation);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

// Test double: time stands still until the test moves it.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(qint64 nowMs = 1'700'000'000'000) : m_now(nowMs) {}
    qint64 nowMs() const override { return m_now; }
    qint64 steadyMs() const override { return m_steady; }
    void advanceMs(qint64 ms)
    {
        m_now += ms;
        m_steady += ms;
    }
    void advanceSeconds(double seconds) { advanceMs(qint64(seconds * 1000)); }
    // Moves the wall clock alone (a new day, a corrected clock).
    void setNowMs(qint64 ms) { m_now = ms; }

private:
    qint64 m_now;
    qint64 m_steady = 0;
};

} // namespace xc
