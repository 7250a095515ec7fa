/*
 * clock() returns the clock set through installClock or ScopedClock, else the system one. Both
 * write the shared g_current, and a ScopedClock restores what it found, so nested scopes must
 * close in reverse order.
 */
#include "common/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace xc {
namespace {

class SystemClock final : public Clock
{
public:
    SystemClock() { m_steady.start(); }
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 steadyMs() const override { return m_steady.elapsed(); }

private:
    QElapsedTimer m_steady;
};

Clock* g_current = nullptr;

} // namespace

Clock& clock()
{
    // Built on the first call, so steadyMs counts from then.
    static SystemClock system;
    return g_current ? *g_current : system;
}

void installClock(Clock* implementation)
{
    g_current = implementation;
}

ScopedClock::ScopedClock(Clock* implementation)
    : m_previous(g_current)
{
    g_current = implementation;
}

ScopedClock::~ScopedClock()
{
    g_current = m_previous;
}

} // namespace xc
