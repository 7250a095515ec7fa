// The pointer on the frame: hover and press marks, clicks carried by posted
// messages, leaving the surface, moving the window by its surface.
#include "SkinTesting.h"

#include "common/Failure.h"
#include "common/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>
#include <QSignalSpy>
#include <QTest>

using namespace skintest;

using Calls = QList<QPair<int, int>>;

namespace {

// Delivers the posted click and the module command it posts in turn.
void deliverPosted(QObject* receiver)
{
    // The first call delivers the ControlClickMessage queued for the form, and the handler queues
    // its ModuleCommandMessage behind it. The second call delivers that command, so form.commands
    // is filled only after both calls.
    QCoreApplication::sendPostedEvents(receiver);
    QCoreApplication::sendPostedEvents(receiver);
}

// A pointer move as the window system sends it, with the buttons held given.
void sendMove(QWidget& w, QPoint local, Qt::MouseButtons buttons)
{
    // The event's own button is NoButton, as for any move, while `buttons` carries what is held.
    // The lost-move tests pass NoButton here to stand for a release the form never saw. sendEvent
    // delivers at once, so the effect can be checked on the very next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(w.mapToGlobal(local)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
}

// A child control lying over the lower rows of the module bar (90..99).
void addContentOverTheBar(QWidget& form)
{
    auto* content = new QWidget(&form);
    // The child runs from row 90 to 90 + 571 - 1 = 660, the form's last row, across the full width
    // of 889. Every module button's rows 90..99 lie under it, while rows 24..89 stay on the frame.
    content->setGeometry(0, 90, 889, 571);
    content->show();
}

// 889 x 661, as the main form: modules 7..78, 84..155, 161..232, 238..309
// (rows 24..99); menu 758..787, minimise 788..817, maximise 818..847, close
// 848..886 (rows 2..20).
struct ShownForm
{
    // The tests compare RecordingForm's clicks, commands and closeRequests members, which hold the
    // posted clicks, the received module commands and the close requests.
    RecordingForm form;

    ShownForm()
    {
        form.resize(889, 661);
        addModules(form);
        // Selecting id 100 marks control index 4, the first module. Indices 0..3 are the menu,
        // minimise, maximise and close buttons, and the modules at 4..7 carry ids 100..103, so
        // each pair in Calls reads as (id, index).
        form.SelectModule(100);
        setMainBackground(form);
        form.show();
    }
};

} // namespace

class TestSkinMouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { substituteFonts(); }

    void clicks_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<Calls>("clicks");    // ControlClickMessage posted
        QTest::addColumn<Calls>("commands");  // ModuleCommandMessage received
        // (40, 60) lies in 7..78 on rows 24..99, the first module, so the click is id 100 at index
        // 4.
        QTest::newRow("module button") << QPoint(40, 60) << QPoint(40, 60) << Calls{{100, 4}}
                                       << Calls{{100, 4}};
        // x = 300 falls in 238..309 and y = 90 in the module rows, so the fourth module answers:
        // id 103 at index 7.
        QTest::newRow("calculator") << QPoint(300, 90) << QPoint(300, 90) << Calls{{103, 7}}
                                    << Calls{{103, 7}};
        // The click goes to the button under the release, (120, 60) in 84..155, not to the one
        // that was pressed.
        QTest::newRow("press on one, release on another")
            << QPoint(40, 60) << QPoint(120, 60) << Calls{{101, 5}} << Calls{{101, 5}};
        // x = 81 lies in the gap 79..83 between the first two modules, so no click is posted.
        QTest::newRow("release on no button") << QPoint(40, 60) << QPoint(81, 60) << Calls{}
                                              << Calls{};
        // A press at x = 500 hits nothing, since it lies between 309 and 758, yet a release over a
        // module still clicks it.
        QTest::newRow("press on no button, release on one")
            << QPoint(500, 60) << QPoint(40, 60) << Calls{{100, 4}} << Calls{{100, 4}};
        // The menu button, 758..787 on rows 2..20, posts the system id -5 with index 0.
        QTest::newRow("menu button") << QPoint(770, 10) << QPoint(770, 10) << Calls{{-5, 0}}
                                     << Calls{{-5, 0}};
    }

    void clicks()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(Calls, clicks);
        QFETCH(Calls, commands);
        ShownForm shown;
        RecordingForm& form = shown.form;
        // Presses sent before exposure would reach a form that has no window on screen yet.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.CompositeImage();

        QTest::mousePress(&form, Qt::LeftButton, {}, press);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, release);
        // Whatever the row, the release leaves no button marked as pressed.
        QCOMPARE(form.PressedIndex(), -1);
        QCOMPARE(form.clicks, Calls{});  // posted, not sent
        deliverPosted(&form);
        QCOMPARE(form.clicks, clicks);
        QCOMPARE(form.commands, commands);
        // The frame does not mark a module on a click; the form does that.
        for (int i = 5; i < 8; ++i)
            QVERIFY(!form.Control(i).Selected);
        QVERIFY(form.Control(4).Selected);
        // Control 4 stays selected from the constructor's SelectModule(100), even in rows that
        // click another module. The menu row also leaves the window shown.
        QVERIFY(form.isVisible());
    }

    void clickMessage_data()
    {
        QTest::addColumn<int>("wParam");
        QTest::addColumn<int>("lParam");
        QTest::addColumn<Calls>("commands");
        // The id is passed on as given: 104 is no module's own id, yet index 6 is a module entry,
        // so the command goes out.
        QTest::newRow("module") << 104 << 6 << Calls{{104, 6}};
        QTest::newRow("menu") << -5 << 0 << Calls{{-5, 0}};
        // The kind comes from the entry, the id from the message.
        QTest::newRow("menu id on a module entry") << -5 << 4 << Calls{{-5, 4}};
        // Index 0 is the menu, a system entry, and 101 is no system id, so no command follows.
        QTest::newRow("module id on a system entry") << 101 << 0 << Calls{};
        // -9 at index 1, the minimise entry, matches no system id the frame acts on.
        QTest::newRow("unknown system id") << -9 << 1 << Calls{};
        // Indices run 0..7, so 8 is one past the last.
        QTest::newRow("index past the end") << 100 << 8 << Calls{};
        // A negative index matches no entry and is dropped.
        QTest::newRow("negative index") << 100 << -1 << Calls{};
    }

    void clickMessage()
    {
        QFETCH(int, wParam);
        QFETCH(int, lParam);
        QFETCH(Calls, commands);
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The geometry is kept so that the checks below prove no row minimised, maximised, moved
        // or closed the window.
        const QRect geometry = form.geometry();
        // The message is posted, as the frame posts its own clicks, so deliverPosted carries both
        // it and any command it posts.
        QCoreApplication::postEvent(&form, new SkinMessage(ControlClickMessage, wParam, lParam));
        deliverPosted(&form);
        QCOMPARE(form.commands, commands);
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QVERIFY(!form.isMaximized());
        QCOMPARE(form.geometry(), geometry);
        QCOMPARE(form.closeRequests, 0);
    }

    void pressMarksTheButtonUntilRelease()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // From here the spy counts every redraw of a single control.
        QSignalSpy spy(&form, &TSkinForm::ControlRedrawn);
        // (800, 10) lies on minimise, 788..817 on rows 2..20, index 1.
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(800, 10));
        QCOMPARE(form.PressedIndex(), 1);
        QVERIFY(form.Control(1).Pressed);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(800, 10));
        QCOMPARE(form.PressedIndex(), -1);
        QVERIFY(!form.Control(1).Pressed);
        // One redraw sets the press mark and one removes it.
        QCOMPARE(spy.count(), 2);
        // Delivering the posted click asks for minimising. QTRY_ waits for the window system to
        // report the new state.
        QCoreApplication::sendPostedEvents(&form);
        QTRY_VERIFY(form.isMinimized());
    }

    void hoverFollowsThePointer()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QTRY_ is used because the move may reach the form after the call returns.
        QTest::mouseMove(&form, QPoint(40, 60));
        QTRY_COMPARE(form.HotIndex(), 4);

        QSignalSpy spy(&form, &TSkinForm::ControlRedrawn);
        QTest::mouseMove(&form, QPoint(120, 60));  // straight onto the next button
        QTRY_COMPARE(form.HotIndex(), 5);
        // Moving straight between buttons redraws each button once: first the one losing the mark
        // (4), then the one gaining it (5).
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), 4);
        QCOMPARE(spy.at(1).at(0).toInt(), 5);
        QVERIFY(!form.Control(4).Hot);
        QVERIFY(form.Control(5).Hot);

        spy.clear();
        QTest::mouseMove(&form, QPoint(125, 62));  // within the same button
        QTest::mouseMove(&form, QPoint(130, 70));
        // Moves that stay on the hot button, 84..155 on rows 24..99, redraw nothing.
        QCOMPARE(spy.count(), 0);

        QTest::mouseMove(&form, QPoint(500, 300));  // onto the bare surface
        QTRY_COMPARE(form.HotIndex(), -1);
        // Only button 5, which loses its mark, is redrawn.
        QCOMPARE(spy.count(), 1);
    }

    void leavingTheWindowClearsTheHover()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // (860, 10) lies on close, 848..886, index 3.
        QTest::mouseMove(&form, QPoint(860, 10));
        QTRY_COMPARE(form.HotIndex(), 3);
        // A point outside the window makes the form lose the pointer, which clears the hover.
        QTest::mouseMove(&form, QPoint(-40, -40));
        QTRY_COMPARE(form.HotIndex(), -1);
        QVERIFY(!form.Control(3).Hot);
    }

    void leavingTheSurfaceWithTheButtonHeldClearsThePress()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(40, 60));
        QCOMPARE(form.PressedIndex(), 4);
        // The leave is sent directly, while the button is still held.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&form, &leave);
        QCOMPARE(form.PressedIndex(), -1);
        // The leave clears the hover as well as the press.
        QCOMPARE(form.HotIndex(), -1);
        QVERIFY(!form.Control(4).Pressed);
        // The release lands on the bare surface after the press was dropped, so no button is there
        // to take it.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(500, 300));
    }

    void enteringAChildControlClearsTheHover()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        // Over the child the frame gets no move, only the child's enter.
        addContentOverTheBar(form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Row 80 lies above the child, which starts at row 90, but inside the first module.
        QTest::mouseMove(&form, QPoint(40, 80));
        QTRY_COMPARE(form.HotIndex(), 4);
        QTest::mouseMove(&form, QPoint(40, 95));
        // (40, 95) is still inside the module's rectangle, yet the hover goes once the pointer is
        // over the child.
        QTRY_COMPARE(form.HotIndex(), -1);
        QVERIFY(!form.Control(4).Hot);
    }

    void draggingOntoAChildControlClearsThePress()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        addContentOverTheBar(form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(40, 60));
        QCOMPARE(form.PressedIndex(), 4);
        // Still over the button's rectangle, but on the child lying over it.
        QTest::mouseMove(&form, QPoint(40, 95));
        // Moving onto the child drops the press at once, with no QTRY_ needed.
        QCOMPARE(form.PressedIndex(), -1);
        // The release lands on the child at row 200, away from any module.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(40, 200));
        deliverPosted(&form);
        // With the press dropped, no click is posted.
        QCOMPARE(form.clicks, Calls{});
    }

    void draggingOutOfTheWindowClearsThePress()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // (860, 10) lies on close, index 3.
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(860, 10));
        QCOMPARE(form.PressedIndex(), 3);
        // x = 900 lies past the form's width of 889.
        QTest::mouseMove(&form, QPoint(900, 10));
        QCOMPARE(form.PressedIndex(), -1);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(900, 10));
        deliverPosted(&form);
        QCOMPARE(form.clicks, Calls{});
        // The dropped press on close also leads to no close request.
        QCOMPARE(form.closeRequests, 0);
    }

    void pressOnTheSurfaceMovesTheWindow()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        // This platform has no system move, so the frame follows the pointer itself.
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(500, 60));
        // x = 500 on row 60 lies between the last module (309) and the system buttons, so no
        // button is pressed.
        QCOMPARE(form.PressedIndex(), -1);
        QTest::mouseMove(&form, QPoint(530, 80));
        // The window follows the pointer's offset from the press: (530, 80) - (500, 60) = (30,
        // 20).
        QTRY_COMPARE(form.pos(), start + QPoint(30, 20));
        // The release ends the move.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(500, 60));
        // Released: later moves with a button held elsewhere do not move it.
        sendMove(form, QPoint(560, 100), Qt::LeftButton);
        // The move that was sent with a button held left the position where the release left it.
        QCOMPARE(form.pos(), start + QPoint(30, 20));
        deliverPosted(&form);
        // A drag on the surface posts no click.
        QCOMPARE(form.clicks, Calls{});
    }

    // Presses that a child control does not take reach the frame, as do those
    // on the empty parts of content panels; the frame acts only on presses
    // on its own surface. All sent through the window, as the system sends them.
    void pressOnAChildControlIsNotTheFrames_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("plain panel") << u"QWidget"_s << false;
        QTest::newRow("plain panel, double click") << u"QWidget"_s << true;
        QTest::newRow("framed panel") << u"QFrame"_s << false;
        QTest::newRow("label") << u"QLabel"_s << false;
        QTest::newRow("push button") << u"QPushButton"_s << false;
        QTest::newRow("push button, double click") << u"QPushButton"_s << true;
    }
    void pressOnAChildControlIsNotTheFrames()
    {
        QFETCH(QString, child);
        QFETCH(bool, doubleClick);
        ShownForm shown;
        RecordingForm& form = shown.form;
        // Over the lower rows of the first module button (24..99) and below.
        QWidget* control = child == u"QFrame"_s ? new QFrame(&form)
            : child == u"QLabel"_s              ? new QLabel(u"text"_s, &form)
            : child == u"QPushButton"_s         ? new QPushButton(u"button"_s, &form)
                                                : new QWidget(&form);
        // The child covers x 20..319 and rows 80..279. That takes in the lower rows 80..99 of all
        // four module buttons and the surface below them.
        control->setGeometry(20, 80, 300, 200);
        control->show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QTest events sent to the QWindow are routed by Qt to the widget under the point, here
        // the child. The widget overloads hand them to the form directly.
        QWindow* window = form.windowHandle();
        // The start position shows that only the last drag moves the window.
        const QPoint start = form.pos();

        // On the child where it lies over the module button: no press mark, no click.
        const QPoint overButton(40, 90);
        // (40, 90) is on the first module's rectangle but on the child.
        QTest::mousePress(window, Qt::LeftButton, {}, overButton);
        if (doubleClick) {
            QTest::mouseRelease(window, Qt::LeftButton, {}, overButton);
            QTest::mouseDClick(window, Qt::LeftButton, {}, overButton);
        }
        // Neither a single nor a double press on the child marks a frame button.
        QCOMPARE(form.PressedIndex(), -1);
        QTest::mouseRelease(window, Qt::LeftButton, {}, overButton);
        // Dragged from the child: the window stays, and a release over the
        // frame's button does not click it.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(150, 200));
        // The press at (150, 200) was on the child, below the module bar. This move stays on the
        // child.
        QTest::mouseMove(window, QPoint(180, 220));
        // (120, 60) lies above the child, on the uncovered rows 24..79 of the second module
        // (84..155).
        QTest::mouseMove(window, QPoint(120, 60));
        QCOMPARE(form.PressedIndex(), -1);
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(120, 60));
        deliverPosted(&form);
        QCOMPARE(form.clicks, Calls{});

        // The frame's own surface still moves the window, by this drag alone.
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(500, 60));
        QTest::mouseMove(window, QPoint(510, 65));
        // Only the offset (510, 65) - (500, 60) = (10, 5) shows up in pos, so the drags that began
        // on the child moved nothing.
        QTRY_COMPARE(form.pos(), start + QPoint(10, 5));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(510, 65));
    }

    void moveWithoutButtonsEndsALostMove()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint start = form.pos();
        // The press on the surface starts a move.
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(500, 60));
        // The release went elsewhere: the next move comes without buttons.
        sendMove(form, QPoint(500, 60), Qt::NoButton);
        // Once the move has ended, a move with the button held leaves the window where it is.
        sendMove(form, QPoint(600, 160), Qt::LeftButton);
        QCOMPARE(form.pos(), start);
        // This release only ends the held button.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(600, 160));
    }

    void moveWithoutButtonsClearsALostPress()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // (120, 60) lies on the second module, index 5.
        QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(120, 60));
        QCOMPARE(form.PressedIndex(), 5);
        sendMove(form, QPoint(120, 60), Qt::NoButton);
        QCOMPARE(form.PressedIndex(), -1);
        QVERIFY(!form.Control(5).Pressed);
        // The pointer is still over the button, so the hover stays while the press goes.
        QCOMPARE(form.HotIndex(), 5);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(500, 300));
    }

    void doubleClickIsTwoPresses()
    {
        ShownForm shown;
        RecordingForm& form = shown.form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint module(120, 60);
        QTest::mousePress(&form, Qt::LeftButton, {}, module);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, module);
        // The double-click press marks the module again, like a first press.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, module);
        QCOMPARE(form.PressedIndex(), 5);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, module);
        deliverPosted(&form);
        // Each of the two presses, ended by its release, gives one command (101, 5).
        QCOMPARE(form.commands, (Calls{{101, 5}, {101, 5}}));

        // On the bare surface: no maximise.
        const QPoint surface(500, 60);
        QTest::mousePress(&form, Qt::LeftButton, {}, surface);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, surface);
        QTest::mouseDClick(&form, Qt::LeftButton, {}, surface);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, surface);
        deliverPosted(&form);
        // A double click on the surface neither maximises nor adds a command, so the count stays
        // at 2.
        QVERIFY(!form.isMaximized());
        QCOMPARE(form.commands.size(), 2);
    }

    void failureInTheFormsHandlerShowsTheErrorBox()
    {
        class FailingForm : public TSkinForm
        {
        protected:
            // ModuleCommand throws for every command, so any delivered click reaches the failing
            // handler.
            void ModuleCommand(int, int) override { throw xc::Failure(u"Error"_s); }
        };
        // The test reads the shown boxes back through the count() and last() of dialogs, while
        // scope holds it in place.
        xc::ScriptedDialogs dialogs;
        xc::ScopedDialogs scope(&dialogs);
        // The form is never shown, so the message path runs without a window on screen.
        FailingForm form;
        addModules(form);
        // This is id 100 at index 4, the first module added by addModules.
        QCoreApplication::postEvent(&form, new SkinMessage(ControlClickMessage, 100, 4));
        deliverPosted(&form);
        // Exactly one box appears, and the exception stops inside the delivery: the test goes on
        // to the checks that follow.
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().text, u"Error"_s);
        QCOMPARE(dialogs.last().icon, xc::MessageIcon::Error);
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn, once per data row.
QTEST_MAIN(TestSkinMouse)
#include "tst_skinmouse.moc"
