/*
 * Checks the scripted dialog double and the scope that installs it. showMessage goes to the
 * innermost installed ScriptedDialogs, which records each request and answers from answers queued
 * with answerNext before falling back to a default. Leaving a scope restores the implementation
 * that was installed before it.
 */
#include "common/Dialogs.h"
#include "common/ScriptedDialogs.h"

#include <QTest>

using namespace xc;
using namespace Qt::Literals::StringLiterals;

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void scriptedDoubleRecordsAndAnswersInOrder()
    {
        ScriptedDialogs scripted;
        ScopedDialogs scope(&scripted);
        scripted.answerNext(MessageResult::Yes);

        // The plain Ok box answers Ok and leaves the queued Yes for the Yes/No question that
        // follows.
        QCOMPARE(showMessage(u"a"_s, u"系统提示"_s), MessageResult::Ok);
        QCOMPARE(showMessage(u"q1"_s, u"系统提示"_s, MessageIcon::Question, MessageButtons::YesNo),
                 MessageResult::Yes);
        // The script is used up: the default answer follows.
        QCOMPARE(showMessage(u"q2"_s, u"系统提示"_s, MessageIcon::Question, MessageButtons::YesNo),
                 MessageResult::No);
        QCOMPARE(scripted.texts(), (QStringList{u"a"_s, u"q1"_s, u"q2"_s}));
        QCOMPARE(scripted.shown().at(1).icon, MessageIcon::Question);
    }

    void scopeRestoresThePreviousImplementation()
    {
        ScriptedDialogs outer;
        ScopedDialogs outerScope(&outer);
        {
            ScriptedDialogs inner;
            // The inner scope overrides the outer one only until it is destroyed, so "inner" is
            // never recorded by outer.
            ScopedDialogs innerScope(&inner);
            showMessage(u"inner"_s, QString());
            QCOMPARE(inner.count(), 1);
        }
        showMessage(u"outer"_s, QString());
        QCOMPARE(outer.texts(), QStringList{u"outer"_s});
    }
};

QTEST_APPLESS_MAIN(TestDialogs)
#include "tst_dialogs.moc"
