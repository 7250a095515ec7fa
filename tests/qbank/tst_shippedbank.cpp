// The bank that ships with the program: clean, and as large as promised.
#include "tools/qbank/BankCompiler.h"
#include "tools/qbank/BankLint.h"
#include "tools/qbank/BankTrees.h"

#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"
#include "store/QuestionDatabase.h"
#include "xingce/Settings.h"

#include <QFile>
#include <QImage>

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A non-group outline node, with the 1-based number of the top-level part it sits under.
struct Topic
{
    // Points into m_bank.outline. It stays valid only while the outline is not changed, and the
    // outline is built once in initTestCase.
    const OutlineNode* node;
    int part; // 1..5
};

// Depth-first: records each node that is not a Group, parent before its children, and passes the
// part number down unchanged. A group is still descended into, so topics under 计算问题-style groups
// are found.
void collect(const QList<OutlineNode>& nodes, int part, QList<Topic>& topics)
{
    for (const OutlineNode& node : nodes) {
        if (node.kind != OutlineNode::Kind::Group)
            topics.append({&node, part});
        collect(node.children, part, topics);
    }
}

} // namespace

class TestShippedBank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Compiler and lint write into one Diagnostics, so hasNoProblems sees errors and lint
        // warnings together.
        m_bank = compileBank(QStringLiteral(XINGCE_SOURCE_DIR "/bank"), m_diagnostics);
        banklint::lint(m_bank, m_diagnostics);
        // Parts are numbered from 1 (i + 1), to line up with examinationParts()[part - 1] and with
        // topicsPerPart[part].
        for (qsizetype i = 0; i < m_bank.outline.size(); ++i)
            collect(m_bank.outline[i].children, int(i + 1), m_topics);
    }

    // Neither errors nor the lint's warnings: no answer cue, no copies.
    void hasNoProblems()
    {
        QStringList problems;
        for (const Problem& p : m_diagnostics.problems())
            problems.append(p.toString());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void topLevelHoldsTheFiveParts()
    {
        QCOMPARE(m_bank.outline.size(), 5);
        for (qsizetype i = 0; i < 5; ++i) {
            // Captions are GBK bytes, so they are decoded before comparing with
            // examinationParts().
            QCOMPARE(xc::gbk::decode(m_bank.outline[i].caption), examinationParts()[i]);
            QVERIFY2(!m_bank.outline[i].children.isEmpty(), qPrintable(examinationParts()[i]));
        }
    }

    void objectiveTopicsAreLargeEnough()
    {
        int topics = 0;
        qsizetype largest = 0;
        qsizetype questions = 0;
        for (const Topic& t : std::as_const(m_topics)) {
            if (t.node->kind != OutlineNode::Kind::Objective)
                continue;
            ++topics;
            largest = std::max(largest, t.node->numbers.size());
            // Sums the numbers listed under objective topics, which must equal the compiled
            // objective records one for one.
            questions += t.node->numbers.size();
        }
        QVERIFY2(topics >= 12, qPrintable(QString::number(topics)));
        QVERIFY2(questions >= 200, qPrintable(QString::number(questions)));
        QCOMPARE(m_bank.content.objective.size(), questions);
        // More than a sheet holds, so the sheet's choice of 20 shows.
        QVERIFY2(largest >= 25, qPrintable(QString::number(largest)));
    }

    void readingTopicsCoverPassagesAndData()
    {
        QList<int> parts;
        qsizetype largest = 0;
        for (const Topic& t : std::as_const(m_topics)) {
            if (t.node->kind != OutlineNode::Kind::Reading)
                continue;
            // Records the part of each reading topic, so the checks below can ask which parts have
            // reading material.
            parts.append(t.part);
            const qsizetype count = t.node->numbers.size();
            QVERIFY2(count >= 4 && count <= 15, t.node->caption.constData());
            largest = std::max(largest, count);
        }
        QVERIFY2(parts.size() >= 4, qPrintable(QString::number(parts.size())));
        QVERIFY(parts.contains(2)); // passages in 言语理解与表达
        QVERIFY(parts.contains(5)); // data material in 资料分析
        QVERIFY2(largest >= 11, qPrintable(QString::number(largest)));
        // One passage record per reading topic: the count of passages equals the count of reading
        // topics.
        QCOMPARE(m_bank.content.passages.size(), parts.size());
    }

    // The second edition's goal: at least 500 objective questions in at
    // least 28 topics of 12 to 40, every part with at least 4 topics.
    void secondEditionIsAsLargeAsPromised()
    {
        int objectiveTopics = 0;
        qsizetype objectiveQuestions = 0;
        // Six slots, so parts 1 to 5 index directly; slot 0 is never counted.
        int topicsPerPart[6] = {0, 0, 0, 0, 0, 0};
        for (const Topic& t : std::as_const(m_topics)) {
            // Every recorded topic counts toward its part, reading topics included, before the
            // filter keeps only objective ones.
            ++topicsPerPart[t.part];
            if (t.node->kind != OutlineNode::Kind::Objective)
                continue;
            ++objectiveTopics;
            objectiveQuestions += t.node->numbers.size();
            const qsizetype count = t.node->numbers.size();
            QVERIFY2(count >= 12 && count <= 40, qPrintable(xc::gbk::decode(t.node->caption)));
        }
        QVERIFY2(objectiveTopics >= 28, qPrintable(QString::number(objectiveTopics)));
        QVERIFY2(objectiveQuestions >= 500, qPrintable(QString::number(objectiveQuestions)));
        for (int part = 1; part <= 5; ++part)
            QVERIFY2(topicsPerPart[part] >= 4, qPrintable(examinationParts()[part - 1]));
    }

    // At least 4 passages and 4 data sets with tables, each of 5 to 12 questions.
    void secondEditionHasEightReadingTopics()
    {
        // Counts SourceTopic entries, not outline nodes. Parts are matched by caption with
        // examinationParts()[1] and [4], the second and fifth parts.
        int passages = 0;
        int dataSets = 0;
        for (const SourceTopic& topic : std::as_const(m_bank.topics)) {
            if (!topic.reading)
                continue;
            QVERIFY2(topic.questions.size() >= 5 && topic.questions.size() <= 12, qPrintable(topic.caption));
            if (topic.part == examinationParts()[1])
                ++passages;
            // A data set is recognised by any passage line starting with "|", the table syntax
            // tablesIn reads.
            const bool hasTable = std::any_of(topic.passage.cbegin(), topic.passage.cend(),
                                              [](const QString& line) { return line.startsWith(u'|'); });
            if (topic.part == examinationParts()[4] && hasTable)
                ++dataSets;
        }
        QVERIFY2(passages >= 4, qPrintable(QString::number(passages)));
        QVERIFY2(dataSets >= 4, qPrintable(QString::number(dataSets)));
    }

    // 图形推理: at least two topics of at least 20 questions, every question
    // with its row and its options drawn from text.
    void figureTopicsDrawEveryQuestion()
    {
        int figureTopics = 0;
        for (const SourceTopic& topic : std::as_const(m_bank.topics)) {
            // Figure topics are found by caption prefix, so every topic whose caption starts with
            // 图形推理 counts.
            if (!topic.caption.startsWith(u"图形推理"_s))
                continue;
            ++figureTopics;
            QVERIFY2(topic.questions.size() >= 20, qPrintable(topic.caption));
            for (const SourceQuestion& q : topic.questions) {
                QVERIFY2(q.stem.contains(u"::: figure"_s) && q.stem.contains(u"::: options"_s), qPrintable(q.number));
                // The options of a figure question are just the letters, since the choices
                // themselves are drawn.
                QCOMPARE(q.options, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
            }
        }
        QVERIFY2(figureTopics >= 2, qPrintable(QString::number(figureTopics)));
    }

    // The program's own tests draw from these topics by caption and number.
    void topicsOtherTestsRelyOnKeepTheirShape_data()
    {
        // A count of -1 leaves a topic's size open, and an empty first leaves its first number
        // open.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("数字推理") << u"数字推理"_s << 13 << QByteArray("30101");
        QTest::newRow("逻辑填空") << u"逻辑填空"_s << 28 << QByteArray();
        QTest::newRow("类比推理") << u"类比推理"_s << 15 << QByteArray();
        QTest::newRow("定义判断") << u"定义判断"_s << 15 << QByteArray();
        QTest::newRow("城市热岛") << u"篇章阅读：城市热岛"_s << -1 << QByteArray("820401");
        QTest::newRow("老字号") << u"篇章阅读：老字号"_s << -1 << QByteArray("820501");
        QTest::newRow("旅游业") << u"某市旅游业统计"_s << -1 << QByteArray("850201");
        QTest::newRow("农村居民收入") << u"某省农村居民收入"_s << -1 << QByteArray("850301");
    }

    void topicsOtherTestsRelyOnKeepTheirShape()
    {
        QFETCH(QString, caption);
        QFETCH(int, count);
        QFETCH(QByteArray, first);
        // Outline captions are GBK bytes, decoded before comparing; the first match in outline
        // order is used.
        const auto topic = std::find_if(m_topics.cbegin(), m_topics.cend(), [&](const Topic& t) {
            return xc::gbk::decode(t.node->caption) == caption;
        });
        QVERIFY2(topic != m_topics.cend(), qPrintable(caption));
        if (count >= 0)
            QCOMPARE(topic->node->numbers.size(), count);
        if (!first.isEmpty())
            QCOMPARE(topic->node->numbers.value(0), first);
        // 数字推理 also fixes its last number, so its 13 numbers start at 30101 and end at 30113.
        if (caption == u"数字推理"_s)
            QCOMPARE(topic->node->numbers.last(), QByteArray("30113"));
    }

    // Tables and figures are drawn at the size the sheet shows them; none may
    // be wider than the sheet's 528-pixel column of questions.
    void everyPictureFitsTheSheet()
    {
        constexpr int SheetWidth = 528;
        // Gathers every stored document as key and bytes: passages, then objective questions and
        // reading questions.
        QList<std::pair<QByteArray, QByteArray>> documents;
        for (const PassageRecord& r : std::as_const(m_bank.content.passages))
            documents.append({r.key, r.content});
        for (const auto* records : {&m_bank.content.objective, &m_bank.content.reading})
            for (const QuestionRecord& r : *records)
                documents.append({r.key, r.content});
        int pictures = 0;
        for (const auto& [key, bytes] : std::as_const(documents)) {
            StoredDocumentReader reader;
            // Every record must read back as a StoredDocument; a failure names the record's key.
            const auto document = reader.read(bytes);
            QVERIFY2(document, key.constData());
            for (const StoredItem& item : document->items) {
                if (item.kind != StoredItem::Kind::Picture)
                    continue;
                ++pictures;
                // A Picture item holds PNG bytes, and decoding them gives the width the sheet will
                // show.
                const QImage image = QImage::fromData(item.png, "png");
                QVERIFY2(!image.isNull() && image.width() <= SheetWidth,
                         qPrintable(u"%1: %2 pixels"_s.arg(QString::fromLatin1(key)).arg(image.width())));
            }
        }
        // Requires at least 100 pictures, so the width check cannot pass on an empty set.
        QVERIFY2(pictures >= 100, qPrintable(QString::number(pictures)));
    }

    void builtDataFolderHoldsTheBank()
    {
        // What the build put beside the program opens with the password and
        // holds every record of the bank.
        QuestionDatabase db;
        // XINGCE_BUILT_DATABASE names the database the build placed beside the program, opened
        // with the settings' password.
        QVERIFY2(db.open(QStringLiteral(XINGCE_BUILT_DATABASE), xc::settings::DatabasePasswordUtf8),
                 qPrintable(db.errorString()));
        // kgt holds objective questions, ydtTG passages and ydt reading questions. Each is opened
        // by name with the same second argument.
        QuestionTable kgt(db), ydtTG(db), ydt(db);
        QVERIFY(kgt.open("kgt", "BHSY") && ydtTG.open("ydtTG", "BHSY") && ydt.open("ydt", "BHSY"));
        QCOMPARE(kgt.recordCount(), m_bank.content.objective.size());
        QCOMPARE(ydtTG.recordCount(), m_bank.content.passages.size());
        QCOMPARE(ydt.recordCount(), m_bank.content.reading.size());
        for (const Topic& t : std::as_const(m_topics)) {
            // Reading numbers are looked up in ydt and all others in kgt. After locate, key() must
            // give back the very number sought, so landing on another record fails.
            QuestionTable& table = t.node->kind == OutlineNode::Kind::Reading ? ydt : kgt;
            for (const QByteArray& number : t.node->numbers) {
                QVERIFY2(table.locate(number), number.constData());
                QCOMPARE(table.key(), number);
            }
            if (t.node->kind == OutlineNode::Kind::Reading)
                QVERIFY(ydtTG.locate(t.node->passageKey) && ydtTG.key() == t.node->passageKey);
        }
    }

    void programCarriesTheInitialTreeFiles_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("favorites");
        // The ":/" paths are Qt resources compiled into the program. The topic tree has an empty
        // key, and the favorites tree uses the favorites key.
        QTest::newRow("topic tree") << u":/FILE1/SRC1"_s << QByteArray() << false;
        QTest::newRow("favorites tree")
            << u":/FILE2/SRC2"_s << xc::settings::favoritesKey() << true;
    }

    void programCarriesTheInitialTreeFiles()
    {
        QFETCH(QString, resource);
        QFETCH(QByteArray, key);
        QFETCH(bool, favorites);
        QFile file(resource);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(resource));
        xc::TopicTree carried;
        // decode reads the resource bytes in memory, unlike LoadFromProtectedFile, which reads a
        // path.
        xc::ProtectedTreeFile::decode(carried, file.readAll(), key);
        xc::TopicTree expected;
        (favorites ? buildFavoritesTree : buildTopicTree)(m_bank.outline, expected);
        // Requires more than five nodes, so two empty trees cannot compare equal.
        QVERIFY(expected.nodeCount() > 5);
        QCOMPARE(xc::ProtectedTreeFile::writeNodeStream(carried), xc::ProtectedTreeFile::writeNodeStream(expected));
    }

private:
    Diagnostics m_diagnostics;
    CompiledBank m_bank;
    QList<Topic> m_topics;
};

QTEST_MAIN(TestShippedBank)
#include "tst_shippedbank.moc"
