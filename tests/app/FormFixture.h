#pragma once

#include "app/Fonts.h"
#include "app/Form1.h"
#include "common/Gbk.h"
#include "common/ScriptedDialogs.h"
#include "sheets/SheetController.h"
#include "sheets/TopicTreeView.h"
#include "store/TopicTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A temporary data folder holding the built question database, message
// boxes answered by script, and the real main window started on the folder.
// How a failed start ends the program is tested with the real event loop in
// tst_startupend.
class FormFixture
{
public:
    explicit FormFixture(bool withDatabase = true)
        : key(u"xingce-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        installFontSubstitutions();
        if (withDatabase)
            QFile::copy(builtDatabase(), path(u"gwygk.docx"_s));
    }

    static QString builtDatabase() { return QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx"); }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    std::unique_ptr<TForm1> start(bool show = true)
    {
        auto form = std::make_unique<TForm1>(dir.path(), key);
        if (show) {
            form->show();
            if (!QTest::qWaitForWindowExposed(form.get()))
                qWarning("main window not exposed");
        }
        return form;
    }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static xc::TopicNode* node(xc::TopicTree& tree, const QString& caption)
    {
        xc::TopicNode* found = nullptr;
        tree.forEachNode([&](xc::TopicNode& n) {
            if (!found && xc::gbk::decode(n.Caption()) == caption)
                found = &n;
        });
        return found;
    }

    // Clicks a node of a tree view as the user does.
    static void clickNode(TopicTreeView* view, const xc::TopicNode* node)
    {
        const QModelIndex index = view->topicModel()->indexOf(node);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    // Clicks a module button of the frame (100, 101, 104, 103).
    static void clickModule(TForm1& form, int id)
    {
        for (int i = 0; i < form.ControlCount(); ++i) {
            const auto& c = form.Control(i);
            if (c.Kind == 2 && c.Id == id) {
                QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(c.Left + c.Width / 2, c.Top + c.Height / 2));
                // The click travels as two posted messages.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents();
                return;
            }
        }
        qWarning("no module button %d", id);
    }

    QTemporaryDir dir;
    QString key;
    xc::ScriptedDialogs dialogs;
    xc::ScopedDialogs scope{&dialogs};
};

// What the tests of one running main window share: a fresh data folder and
// window for each test function (their init and cleanup call startWindow and
// stopWindow) and the accessors they look things up with.
class WindowTest
{
protected:
    void startWindow()
    {
        m_fixture = std::make_unique<FormFixture>();
        m_form = m_fixture->start();
    }
    void stopWindow()
    {
        m_form.reset();
        m_fixture.reset();
    }

    TForm1& form() { return *m_form; }
    SheetController& sheets() { return m_form->sheets(); }
    const ExerciseState& state() { return sheets().state(); }
    xc::ScriptedDialogs& dialogs() { return m_fixture->dialogs; }
    template<typename T>
    T* child(const QString& name) { return m_form->findChild<T*>(name); }
    xc::TopicNode* topic(const QString& caption) { return FormFixture::node(m_form->topicTree(), caption); }

    std::unique_ptr<FormFixture> m_fixture;
    std::unique_ptr<TForm1> m_form;
};
