// The frame's buttons as data: adding, placing, captions, hit testing, and
// which buttons each mark change repaints.
#include "SkinTesting.h"

#include "common/Gbk.h"

#include <QSignalSpy>
#include <QTest>

using namespace skintest;

namespace {

// Collects the first argument of each ControlRedrawn emission, the control index, in emission
// order, so a test can compare which buttons were repainted and in what sequence.
QList<int> redrawn(const QSignalSpy& spy)
{
    QList<int> indexes;
    for (const QList<QVariant>& call : spy)
        indexes.append(call.at(0).toInt());
    return indexes;
}

} // namespace

class TestSkinModel : public QObject
{
    Q_OBJECT

private slots:
    // Installs the font substitutions once, before any form measures its captions.
    void initTestCase() { substituteFonts(); }

    void systemButtonsExistFromTheStart()
    {
        TSkinForm form;
        // A new form already holds the four system buttons at indexes 0 to 3 and nothing else.
        QCOMPARE(form.ControlCount(), 4);
        QCOMPARE(form.SystemButtonCount(), 4);
        // In index order these are menu, minimise, maximise and close, as the hit-test rows name
        // them; close is 39 wide, the others 30.
        const int ids[] = {-5, -1, -2, -4};
        const int widths[] = {30, 30, 30, 39};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(form.Control(i).Kind, SystemButtonKind);
            QCOMPARE(form.Control(i).Id, ids[i]);
            QCOMPARE(form.Control(i).Width, widths[i]);
            QCOMPARE(form.Control(i).Height, 19);
            QCOMPARE(form.FindSystemButton(ids[i]), i);
        }
        QCOMPARE(form.FindSystemButton(-3), -1);  // restore is no button of its own
        QCOMPARE(form.HotIndex(), -1);
        QCOMPARE(form.PressedIndex(), -1);
        // The first module button will go at x = 7.
        QCOMPARE(form.NextModuleLeft(), 7);
    }

    void systemButtonsArePlacedFromTheRightEdge()
    {
        TSkinForm form;
        form.resize(889, 661);
        // Buttons are laid out for the current size when the composite is made, so positions are
        // read after it.
        form.CompositeImage();
        // Close 39 wide at the right, then maximise, minimise and menu, top 2, no gaps.
        QCOMPARE(form.Control(3).Left, 889 - 2 - 39);
        // Each 30-wide button sits against the one to its right: maximise at 818, minimise at 788,
        // menu at 758 on this 889-wide form.
        QCOMPARE(form.Control(2).Left, 889 - 2 - 39 - 30);
        QCOMPARE(form.Control(1).Left, 889 - 2 - 39 - 60);
        QCOMPARE(form.Control(0).Left, 889 - 2 - 39 - 90);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(form.Control(i).Top, 2);
            const TSkinControl& c = form.Control(i);
            // HitRect ends are exclusive: right is Left + Width and bottom is Top + Height.
            QCOMPARE(c.HitRect, (TSkinRect{c.Left, c.Top, c.Left + c.Width, c.Top + c.Height}));
        }
    }

    void moduleButtonsLineUpFromTheLeft()
    {
        TSkinForm form;
        addModules(form);
        QCOMPARE(form.ControlCount(), 8);
        // Buttons are 72 wide with a 5-pixel gap, so each left is 77 past the last: 7, 84, 161,
        // 238.
        const int lefts[] = {7, 84, 161, 238};
        const int ids[] = {100, 101, 104, 103};
        for (int i = 0; i < 4; ++i) {
            const TSkinControl& c = form.Control(4 + i);
            QCOMPARE(c.Kind, ModuleButtonKind);
            QCOMPARE(c.Id, ids[i]);
            QCOMPARE(c.Left, lefts[i]);
            QCOMPARE(c.Top, 24);
            QCOMPARE(c.Width, 72);
            QCOMPARE(c.Height, 76);
            QVERIFY(c.HasIcon);
            QVERIFY(!c.Selected);
        }
        // 238 + 77 = 315, where a fifth module would go.
        QCOMPARE(form.NextModuleLeft(), 315);
        // Module buttons never move, whatever the window size.
        form.resize(400, 300);
        form.CompositeImage();
        QCOMPARE(form.Control(7).Left, 238);
    }

    void captionIsKeptInGbkAndDecoded()
    {
        TSkinForm form;
        addModules(form);
        const TSkinControl& browse = form.Control(4);
        QCOMPARE(browse.Caption, xc::gbk::encode(u"浏  览"_s));
        // The two characters take two GBK bytes each and the two spaces one each: 6 bytes.
        QCOMPARE(browse.Caption.size(), 6);
        QCOMPARE(browse.WideCaption, u"浏  览"_s);
        QCOMPARE(browse.WideCaptionSize, 5);  // four units and the terminator

        // An empty byte caption empties the decoded caption and sets its size to 0, with no room
        // counted for a terminator.
        form.SetControlCaption(4, QByteArray());
        QCOMPARE(form.Control(4).WideCaption, QString());
        QCOMPARE(form.Control(4).WideCaptionSize, 0);

        // Out of range: ignored.
        form.SetControlCaption(99, u"x"_s);
        form.SetControlIcon(-1, u"Module_Home_png"_s, u"Skin"_s);
        // Setters given an index outside the list change nothing and add no control.
        QCOMPARE(form.ControlCount(), 8);
    }

    void missingIconLeavesTheButtonWithout()
    {
        TSkinForm form;
        form.AddModuleButton(100, u"浏  览"_s, u"Module_Home_png"_s, u"Skin"_s);
        QVERIFY(form.Control(4).HasIcon);
        // A picture name that loads nothing clears HasIcon and leaves a null Icon rather than
        // keeping the old picture.
        form.SetControlIcon(4, u"NoSuchPicture"_s, u"Skin"_s);
        QVERIFY(!form.Control(4).HasIcon);
        QVERIFY(form.Control(4).Icon.isNull());
    }

    void addControlAndBounds()
    {
        TSkinForm form;
        // AddControl takes kind, left, top, width, height and id and appends after the four system
        // buttons, so the first one added gets index 4.
        const int index = form.AddControl(ModuleButtonKind, 10, 20, 30, 40, 555);
        QCOMPARE(index, 4);
        QCOMPARE(form.Control(index).HitRect, (TSkinRect{10, 20, 40, 60}));
        form.SetControlBounds(index, 11, 21, -1, -1);  // size kept
        QCOMPARE(form.Control(index).HitRect, (TSkinRect{11, 21, 41, 61}));
        // A width of 5 is used, while the height of -7 is ignored and 40 kept: bottom 0 + 40.
        form.SetControlBounds(index, 0, 0, 5, -7);
        QCOMPARE(form.Control(index).HitRect, (TSkinRect{0, 0, 5, 40}));
        // A module button with a system id is not a system button.
        form.AddControl(ModuleButtonKind, 0, 0, 1, 1, -4);
        QCOMPARE(form.FindSystemButton(-4), 3);
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("index");
        // 889 wide: menu 758..787, minimise 788..817, maximise 818..847, close 848..886.
        QTest::newRow("browse, top left") << QPoint(7, 24) << 4;
        // 78 = 7 + 72 - 1 and 99 = 24 + 76 - 1 are the last column and row inside the button.
        QTest::newRow("browse, bottom right") << QPoint(78, 99) << 4;
        // Columns 79 to 83 are the gap before the practice button at 84.
        QTest::newRow("gap after browse") << QPoint(79, 50) << -1;
        QTest::newRow("practice") << QPoint(84, 24) << 5;
        QTest::newRow("favorites") << QPoint(200, 60) << 6;
        QTest::newRow("calculator, last column") << QPoint(309, 99) << 7;
        // The calculator spans 238 to 309, so 310 is past the bar.
        QTest::newRow("after the bar") << QPoint(310, 50) << -1;
        QTest::newRow("left of the bar") << QPoint(6, 50) << -1;
        // The bar covers rows 24 to 99 only.
        QTest::newRow("above the bar") << QPoint(50, 23) << -1;
        QTest::newRow("below the bar") << QPoint(50, 100) << -1;
        QTest::newRow("menu") << QPoint(758, 2) << 0;
        QTest::newRow("left of menu") << QPoint(757, 10) << -1;
        QTest::newRow("minimise") << QPoint(817, 20) << 1;
        QTest::newRow("maximise") << QPoint(818, 10) << 2;
        QTest::newRow("close") << QPoint(848, 2) << 3;
        QTest::newRow("close, last pixel") << QPoint(886, 20) << 3;
        QTest::newRow("right of close") << QPoint(887, 10) << -1;
        // Close covers rows 2 to 20, so 21 is below it.
        QTest::newRow("under close") << QPoint(860, 21) << -1;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, index);
        TSkinForm form;
        form.resize(889, 661);
        addModules(form);
        // Composition lays out the system buttons for 889 pixels before hit testing.
        form.CompositeImage();
        QCOMPARE(form.HitTest(point.x(), point.y()), index);
    }

    void overlapGoesToTheSystemButton()
    {
        TSkinForm form;
        form.resize(400, 300);
        form.CompositeImage();
        // A module button lying over the close button (359..397, 2..20).
        const int module = form.AddControl(ModuleButtonKind, 340, 0, 72, 76, 100);
        // Where the module overlaps close, the system button wins although the module was added
        // later.
        QCOMPARE(form.HitTest(370, 10), 3);
        // 345 lies in maximise (329 to 358 on a 400-wide form), which the module also covers.
        QCOMPARE(form.HitTest(345, 10), 2);
        // Below row 20 only the module is there.
        QCOMPARE(form.HitTest(370, 30), module);
    }

    void selectModuleRepaintsOnlyTheButtonsConcerned_data()
    {
        QTest::addColumn<QList<int>>("before");  // module ids selected beforehand, in order
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("redrawn");
        QTest::addColumn<int>("selectedIndex");
        QTest::newRow("first selection") << QList<int>{} << 100 << QList<int>{4} << 4;
        // Selecting another module repaints the old one first, then the new one.
        QTest::newRow("another module") << QList<int>{100} << 104 << QList<int>{4, 6} << 6;
        // Selecting the current module again repaints it once.
        QTest::newRow("the current one again") << QList<int>{101} << 101 << QList<int>{5} << 5;
        // An unknown id clears the old selection, repainting that button, and selects nothing.
        QTest::newRow("an id of no module") << QList<int>{103} << 999 << QList<int>{7} << -1;
        // A system id selects no system button; it only clears the module selected before.
        QTest::newRow("a system id") << QList<int>{100} << -5 << QList<int>{4} << -1;
        // Nothing selected before and nothing found: no repaint at all.
        QTest::newRow("nothing to clear") << QList<int>{} << 999 << QList<int>{} << -1;
    }

    void selectModuleRepaintsOnlyTheButtonsConcerned()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, id);
        QFETCH(QList<int>, redrawn);
        QFETCH(int, selectedIndex);
        TSkinForm form;
        form.resize(889, 661);
        addModules(form);
        // Earlier selections are made before the spy exists, so their repaints are not counted.
        for (int previous : before)
            form.SelectModule(previous);
        QSignalSpy spy(&form, &TSkinForm::ControlRedrawn);
        form.SelectModule(id);
        QCOMPARE(::redrawn(spy), redrawn);
        // Afterwards the expected button alone is selected, or none when selectedIndex is -1.
        for (int i = 0; i < form.ControlCount(); ++i)
            QCOMPARE(form.Control(i).Selected, i == selectedIndex);
    }

    void markMovesRepaintTheOldAndTheNewButton_data()
    {
        QTest::addColumn<bool>("press");  // the press mark, else the hover mark
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("redrawn");
        // Each row runs once for the hover mark and once for the press mark, with the same
        // expectations.
        for (bool press : {false, true}) {
            const char* mark = press ? "press" : "hover";
            QTest::addRow("%s: none to a button", mark) << press << -1 << 5 << QList<int>{5};
            QTest::addRow("%s: button to button", mark) << press << 4 << 3 << QList<int>{4, 3};
            QTest::addRow("%s: same button", mark) << press << 6 << 6 << QList<int>{};
            QTest::addRow("%s: button to none", mark) << press << 2 << -1 << QList<int>{2};
            // An index past the controls clears the old mark and repaints only that button, yet
            // the stored index still becomes 42.
            QTest::addRow("%s: to an invalid index", mark) << press << 0 << 42 << QList<int>{0};
        }
    }

    void markMovesRepaintTheOldAndTheNewButton()
    {
        QFETCH(bool, press);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, redrawn);
        TSkinForm form;
        form.resize(889, 661);
        addModules(form);
        auto set = [&](int index) { press ? form.SetPressedControl(index) : form.SetHotControl(index); };
        set(from);
        // Created after the first set, so only the move itself is counted.
        QSignalSpy spy(&form, &TSkinForm::ControlRedrawn);
        set(to);
        QCOMPARE(::redrawn(spy), redrawn);
        QCOMPARE(press ? form.PressedIndex() : form.HotIndex(), to);
        for (int i = 0; i < form.ControlCount(); ++i) {
            const TSkinControl& c = form.Control(i);
            QCOMPARE(press ? c.Pressed : c.Hot, i == to);
            QVERIFY(!(press ? c.Hot : c.Pressed));  // the other mark is untouched
        }
    }

    void redrawOfAnIndexOutsideTheListDoesNothing()
    {
        TSkinForm form;
        form.resize(400, 300);
        // A detached copy, so the comparison holds the picture from before the calls.
        const QImage before = form.CompositeImage().copy();
        QSignalSpy spy(&form, &TSkinForm::ControlRedrawn);
        form.RedrawControl(-1);
        // Index 4 is past the end on a form holding only its four system buttons.
        form.RedrawControl(4);
        QCOMPARE(spy.count(), 0);
        // Neither call changed the composite picture.
        QCOMPARE(form.CompositeImage(), before);
    }
};

QTEST_MAIN(TestSkinModel)
#include "tst_skinmodel.moc"
