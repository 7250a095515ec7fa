// Takes the pictures of the program that its package ships for the software
// centres: the real main window on the built question bank, offscreen, used
// with mouse clicks and typed keys as a candidate uses it.
//   xingce_screenshots DATABASE OUT_DIR
// writes browse.png, practice.png and calculator.png.
#include "app/Fonts.h"
#include "app/Form1.h"
#include "app/Translations.h"
#include "common/Gbk.h"
#include "common/ScriptedDialogs.h"
#include "sheets/DocumentView.h"
#include "sheets/OptionGroup.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void fail(const QString& message)
{
    std::fprintf(stderr, "xingce_screenshots: %s\n", qPrintable(message));
    std::exit(1);
}

class Session
{
public:
    Session(TForm1& form, QString out)
        : m_form(form)
        , m_out(std::move(out))
    {
    }

    void clickModule(int id)
    {
        for (int i = 0; i < m_form.ControlCount(); ++i) {
            const auto& c = m_form.Control(i);
            if (c.Kind == 2 && c.Id == id) {
                QTest::mouseClick(&m_form, Qt::LeftButton, {}, QPoint(c.Left + c.Width / 2, c.Top + c.Height / 2));
                settle();
                return;
            }
        }
        fail(u"no module button %1"_s.arg(id));
    }

    void openTopic(const QString& treeName, const QString& caption)
    {
        auto* view = m_form.findChild<TopicTreeView*>(treeName);
        xc::TopicNode* found = nullptr;
        m_form.topicTree().forEachNode([&](xc::TopicNode& n) {
            if (!found && xc::gbk::decode(n.Caption()) == caption)
                found = &n;
        });
        if (!view || !found)
            fail(u"no topic %1"_s.arg(caption));
        const QModelIndex index = view->topicModel()->indexOf(found);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        settle();
    }

    // Chooses the keyed option of question n, or the one after it.
    void answer(int n, bool right)
    {
        TOptionGroup* group = m_form.sheets().optionGroup(n);
        if (!group)
            fail(u"no question %1 on the sheet"_s.arg(n));
        const int key = int(QByteArray("ABCD").indexOf(group->TmDA));
        click(group->button(right ? key : (key + 1) % 4));
    }

    // Scrolls the sheet so that the controls of question n are in sight.
    void bringIntoView(int n)
    {
        auto* sheet = find<DocumentView>(u"RVE4"_s);
        QWidget* group = m_form.sheets().optionGroup(n);
        const int bottom = group->mapTo(sheet->viewport(), QPoint(0, group->height())).y();
        const int overflow = bottom + 12 - sheet->viewport()->height();
        if (overflow > 0)
            sheet->setVScrollPos(sheet->vScrollPos() + overflow);
        settle();
    }

    void click(QAbstractButton* button)
    {
        if (!button)
            fail(u"a button is missing"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Clicks the calculator's keys by their signs.
    void pressKeys(const QString& signs)
    {
        const QList<QAbstractButton*> keys = find<QWidget>(u"RzPanel8"_s)->findChildren<QAbstractButton*>();
        for (const QChar sign : signs) {
            const auto key = std::find_if(keys.begin(), keys.end(),
                                          [&](QAbstractButton* k) { return k->accessibleName() == QString(sign); });
            if (key == keys.end())
                fail(u"no key %1"_s.arg(sign));
            click(*key);
        }
    }

    template<typename T>
    T* find(const QString& name)
    {
        auto* found = m_form.findChild<T*>(name);
        if (!found)
            fail(u"no control %1"_s.arg(name));
        return found;
    }

    void shoot(const QString& name)
    {
        settle();
        const QString path = m_out + u'/' + name;
        if (!m_form.grab().save(path))
            fail(u"cannot write %1"_s.arg(path));
    }

private:
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    TForm1& m_form;
    QString m_out;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: xingce_screenshots DATABASE OUT_DIR\n");
        return 2;
    }
    QTemporaryDir data;
    if (!data.isValid() || !QFile::copy(args[1], data.path() + u"/gwygk.docx"_s))
        fail(u"cannot copy %1"_s.arg(args[1]));
    if (!QDir().mkpath(args[2]))
        fail(u"cannot make %1"_s.arg(args[2]));

    installFontSubstitutions();
    installQtTranslation();
    xc::ScriptedDialogs dialogs;
    xc::ScopedDialogs scope(&dialogs);
    TForm1 form(data.path(), u"xingce-screenshots-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The 16:9 that software centres show best; the layout follows the size.
    form.resize(1280, 720);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !form.databaseOpen())
        fail(u"the window did not start"_s);
    Session session(form, args[2]);

    // Browse: a topic's sheet, two answers judged at once, the first explanation open.
    session.openTopic(u"fcTreeView1"_s, u"数字推理"_s);
    session.answer(0, true);
    session.answer(1, false);
    session.click(session.find<QCheckBox>(u"MAK0"_s));
    session.bringIntoView(0);
    session.shoot(u"browse.png"_s);

    // Practice: a sheet answered and handed in.
    session.clickModule(101);
    session.openTopic(u"fcTreeView1"_s, u"行程与工程问题"_s);
    session.answer(0, true);
    session.answer(1, false);
    session.answer(2, true);
    session.click(session.find<QAbstractButton>(u"RzBmpButton4"_s));
    session.bringIntoView(1);
    session.shoot(u"practice.png"_s);

    // A data set with its questions, and the calculator working out a growth rate.
    session.clickModule(100);
    session.openTopic(u"fcTreeView1"_s, u"某市旅游业统计"_s);
    session.clickModule(103);
    // On the keypad, whose keys also write the history line.
    session.pressKeys(u"(1126.4-926.9)÷926.9="_s);
    session.shoot(u"calculator.png"_s);

    if (dialogs.count() != 0)
        fail(u"a message box came up: %1"_s.arg(dialogs.texts().join(u"; "_s)));
    return 0;
}
