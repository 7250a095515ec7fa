// The initial tree files: the topic tree mirrors the outline with each
// topic's questions not done yet; the favorites tree has its shape, empty.
#include "tools/qbank/BankCommands.h"
#include "tools/qbank/BankTrees.h"

#include "common/Failure.h"
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"
#include "xingce/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString GoodBank = QStringLiteral(XINGCE_TEST_DATA "/bank/good");

// Captions in a TopicTree are held as GBK bytes, so expected captions are encoded the same way
// before comparing.
QByteArray gbk(const QString& text)
{
    return xc::gbk::encode(text);
}

// Gives an empty array when the file cannot be opened, which the caller's isEmpty check turns into
// a failure.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBankTrees : public QObject
{
    Q_OBJECT

private slots:
    // Both trees are built once from the outline. The build slots later compare what qbank::build
    // writes against these trees in memory.
    void initTestCase()
    {
        Diagnostics diagnostics;
        m_bank = compileBank(GoodBank, diagnostics);
        QVERIFY(!diagnostics.hasErrors());
        buildTopicTree(m_bank.outline, m_topics);
        buildFavoritesTree(m_bank.outline, m_favorites);
    }

    void topicTreeMirrorsTheOutline()
    {
        // 5 parts, 计算问题 and 4 topics.
        QCOMPARE(m_topics.nodeCount(), 10);
        // Top-level index 2 is the third part. A part node is a plain node with no topic kind and
        // lists no questions.
        const xc::TopicNode* part = m_topics.topLevelNode(2);
        QCOMPARE(part->Caption(), gbk(u"数量关系"_s));
        QCOMPARE(part->CheckKind(), xc::TopicNode::PlainNode);
        QVERIFY(part->TopicKind().isEmpty());
        QCOMPARE(part->ImageIndex(), treepictures::Group);
        QCOMPARE(part->SelectedIndex(), treepictures::GroupSelected);
        QVERIFY(part->NotDoneList().isEmpty());

        // The topic sits two levels down, under the 计算问题 group. It is a radio node of kind "T",
        // and its not-done list starts as all its question numbers, in order.
        const xc::TopicNode* topic = part->child(0)->child(0);
        QCOMPARE(topic->Caption(), gbk(u"行程与利润"_s));
        QCOMPARE(topic->CheckKind(), xc::TopicNode::RadioNode);
        QCOMPARE(topic->TopicKind(), QByteArray("T"));
        QVERIFY(topic->PassageKey().isEmpty());
        QCOMPARE(topic->NotDoneList(), (QList<QByteArray>{"30101", "30102"}));
        // The right and wrong lists start empty, since nothing has been answered yet.
        QVERIFY(topic->RightListText().isEmpty() && topic->WrongListText().isEmpty());
        QCOMPARE(topic->ImageIndex(), treepictures::Objective);
        QCOMPARE(topic->SelectedIndex(), treepictures::ObjectiveSelected);
        QVERIFY(!topic->CheckMark());

        // The fifth part's first child is a reading topic of kind "Y". It carries its passage key
        // and its question numbers 850101 to 850104.
        const xc::TopicNode* reading = m_topics.topLevelNode(4)->child(0);
        QCOMPARE(reading->TopicKind(), QByteArray("Y"));
        QCOMPARE(reading->PassageKey(), QByteArray("8501"));
        QCOMPARE(reading->NotDoneList(), (QList<QByteArray>{"850101", "850102", "850103", "850104"}));
        QCOMPARE(reading->ImageIndex(), treepictures::Reading);
        QCOMPARE(reading->SelectedIndex(), treepictures::ReadingSelected);
    }

    void favoritesTreeHasTheShapeAndNoFavorites()
    {
        // nodeAt(i) walks both trees in the same order, so an equal index means the same position
        // in each tree.
        QCOMPARE(m_favorites.nodeCount(), m_topics.nodeCount());
        for (qsizetype i = 0; i < m_topics.nodeCount(); ++i) {
            const xc::TopicNode* topic = m_topics.nodeAt(i);
            const xc::TopicNode* favorite = m_favorites.nodeAt(i);
            QCOMPARE(favorite->Caption(), topic->Caption());
            QCOMPARE(favorite->CheckKind(), topic->CheckKind());
            QCOMPARE(favorite->childCount(), topic->childCount());
            QCOMPARE(favorite->ImageIndex(), topic->ImageIndex());
            QCOMPARE(favorite->SelectedIndex(), topic->SelectedIndex());
            // The favorites tree copies caption, check kind, children and icons, but starts with
            // no favorites and no text.
            QVERIFY(favorite->FavoriteList().isEmpty());
            QVERIFY(favorite->Text3().isEmpty() && favorite->Text4().isEmpty());
        }
    }

    void buildWritesBothTreeFilesThatLoadBack()
    {
        QTemporaryDir out;
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        // build writes tbh.txt for the topic tree and scj.txt for the favorites tree into the
        // output folder.
        QCOMPARE(qbank::build({GoodBank, out.path()}, outStream, errStream), 0);

        xc::TopicTree topics, favorites;
        // The topic tree file opens with an empty key, and the favorites tree file with the
        // settings' favorites key.
        xc::ProtectedTreeFile::LoadFromProtectedFile(topics, out.filePath(u"tbh.txt"_s), QByteArray());
        xc::ProtectedTreeFile::LoadFromProtectedFile(favorites, out.filePath(u"scj.txt"_s), xc::settings::favoritesKey());
        // writeNodeStream serializes a whole tree, so a single comparison covers every node and
        // field.
        QCOMPARE(xc::ProtectedTreeFile::writeNodeStream(topics), xc::ProtectedTreeFile::writeNodeStream(m_topics));
        QCOMPARE(xc::ProtectedTreeFile::writeNodeStream(favorites),
                 xc::ProtectedTreeFile::writeNodeStream(m_favorites));
        // Each file opens with its own key only.
        QVERIFY_THROWS_EXCEPTION(xc::Failure, xc::ProtectedTreeFile::LoadFromProtectedFile(
                                                  favorites, out.filePath(u"scj.txt"_s), QByteArray()));
    }

    // Two separate builds must give byte-identical files, so the written bytes depend only on the
    // bank.
    void sameBankGivesTheSameTreeFiles()
    {
        QTemporaryDir first, second;
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        QCOMPARE(qbank::build({GoodBank, first.path()}, outStream, errStream), 0);
        QCOMPARE(qbank::build({GoodBank, second.path()}, outStream, errStream), 0);
        for (const QString& name : {u"tbh.txt"_s, u"scj.txt"_s}) {
            const QByteArray bytes = readAll(first.filePath(name));
            // An empty read on both sides would compare equal, so a missing or unreadable file is
            // caught here first.
            QVERIFY(!bytes.isEmpty());
            QCOMPARE(readAll(second.filePath(name)), bytes);
        }
    }

private:
    CompiledBank m_bank;
    xc::TopicTree m_topics;
    xc::TopicTree m_favorites;
};

QTEST_MAIN(TestBankTrees)
#include "tst_banktrees.moc"
