// skin_demo: the frame with the four module buttons and the background, as the
// main form sets them up. Clicking a module selects it; the menu button opens
// the form's three-item menu.
//
//   skin_demo [--hot INDEX] [--pressed INDEX] [--click INDEX] [--maximized]
//             [--title TEXT] [--grab FILE.png]
//
// --grab writes a screenshot of the whole screen once the window is showing
// (of the window alone where the platform cannot read the screen) and quits.
#include "skin/SkinForm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoForm : public TSkinForm
{
public:
    DemoForm()
    {
        AddModuleButton(100, u"浏  览"_s, u"Module_Home_png"_s, u"Skin"_s);
        AddModuleButton(101, u"练  习"_s, u"Module_protec_png"_s, u"Skin"_s);
        AddModuleButton(104, u"收  藏"_s, u"Module_clock_png"_s, u"Skin"_s);
        AddModuleButton(103, u"计算器"_s, u"Module_tools_png"_s, u"Skin"_s);
        SelectModule(100);
        SetBackground(u"BkImage1_jpg"_s, u"Skin"_s, 255, 150, 60, 60);
        m_menu.addAction(u"设置"_s);
        m_menu.addAction(u"帮助"_s);
        m_menu.addAction(u"关于"_s);
    }

protected:
    void ModuleCommand(int WParam, int LParam) override
    {
        Q_UNUSED(LParam);
        if (WParam == -5)
            m_menu.popup(QCursor::pos());
        else
            SelectModule(WParam);
    }

private:
    QMenu m_menu;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(u"微软雅黑"_s, u"Noto Sans CJK SC"_s);
    QFont::insertSubstitution(u"宋体"_s, u"Noto Serif CJK SC"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption hot(u"hot"_s, u"Hover mark on button INDEX."_s, u"INDEX"_s);
    const QCommandLineOption pressed(u"pressed"_s, u"Press mark on button INDEX."_s, u"INDEX"_s);
    const QCommandLineOption click(u"click"_s, u"Click button INDEX once shown (repeatable)."_s, u"INDEX"_s);
    const QCommandLineOption maximized(u"maximized"_s, u"Start maximised."_s);
    const QCommandLineOption title(u"title"_s, u"Window text shown as caption."_s, u"TEXT"_s);
    const QCommandLineOption grab(u"grab"_s, u"Write a screenshot and quit."_s, u"FILE"_s);
    parser.addOptions({hot, pressed, click, maximized, title, grab});
    parser.process(app);

    DemoForm form;
    form.setWindowTitle(parser.value(title));
    form.resize(889, 661);
    if (const QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    if (parser.isSet(maximized))
        form.showMaximized();
    else
        form.show();
    if (parser.isSet(hot))
        form.SetHotControl(parser.value(hot).toInt());
    if (parser.isSet(pressed))
        form.SetPressedControl(parser.value(pressed).toInt());
    // Clicks a third of a second apart, as a hand would give them.
    int delay = 100;
    for (const QString& value : parser.values(click)) {
        const int index = value.toInt();
        if (index < 0 || index >= form.ControlCount())
            continue;
        QTimer::singleShot(delay, &form, [&form, index] {
            QCoreApplication::postEvent(
                &form, new SkinMessage(ControlClickMessage, form.Control(index).Id, index));
        });
        delay += 300;
    }

    if (parser.isSet(grab)) {
        const QString file = parser.value(grab);
        QTimer::singleShot(delay + 400, &form, [&form, file] {
            QPixmap shot;
            if (QScreen* screen = form.screen())
                shot = screen->grabWindow(0);
            if (shot.isNull())
                shot = form.grab();
            QCoreApplication::exit(shot.save(file) ? 0 : 1);
        });
    }
    return app.exec();
}
