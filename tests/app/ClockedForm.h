#pragma once

#include "FormFixture.h"

#include "common/Clock.h"

// The real window on a temporary data folder, under a clock the test moves:
// the clock is in place before the window exists and stays until it is gone.
class ClockedForm
{
public:
    explicit ClockedForm(qint64 nowMs)
        : clock(nowMs)
    {
        form = fixture.start();
    }
    ~ClockedForm() { form.reset(); }

    // A new window on the same folder once the old one is gone: one copy runs at a time.
    void restart()
    {
        form.reset();
        form = fixture.start();
    }

    xc::ManualClock clock;
    xc::ScopedClock clockScope{&clock};
    FormFixture fixture;
    std::unique_ptr<TForm1> form;
};
