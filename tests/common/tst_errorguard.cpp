/*
 * Checks runGuarded, which runs a callable and catches Failure. On a failure it stops the
 * callable, shows the message in an error box captioned with applicationTitle() and returns false;
 * on success it returns true and shows nothing.
 */
#include "common/ErrorGuard.h"
#include "common/Failure.h"
#include "common/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

class TestErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    void titleFollowsTheExecutableName()
    {
        // The test executable is "tst_errorguard": first letter kept, rest lower case.
        QCOMPARE(applicationTitle(), u"Tst_errorguard"_s);
    }

    void failureStopsTheHandlerAndShowsTheErrorBox()
    {
        ScriptedDialogs scripted;
        ScopedDialogs scope(&scripted);
        bool reachedEnd = false;
        const bool ok = runGuarded([&] {
            throw Failure(u"Veriy Failed!"_s);
            reachedEnd = true;
        });
        QVERIFY(!ok);
        QVERIFY(!reachedEnd);
        QCOMPARE(scripted.count(), 1);
        // Unlike the evaluator's boxes, this request carries false in its last field.
        const MessageBoxRequest expected{u"Veriy Failed!"_s, applicationTitle(), MessageIcon::Error,
                                         MessageButtons::Ok, false};
        QCOMPARE(scripted.last(), expected);
    }

    void successShowsNothing()
    {
        ScriptedDialogs scripted;
        ScopedDialogs scope(&scripted);
        int runs = 0;
        QVERIFY(runGuarded([&] { ++runs; }));
        QCOMPARE(runs, 1);
        QCOMPARE(scripted.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestErrorGuard)
#include "tst_errorguard.moc"
