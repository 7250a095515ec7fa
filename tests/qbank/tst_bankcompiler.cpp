// The compiler on a sound bank: the outline, and the stored documents of
// questions, explanations and passages item by item.
#include "tools/qbank/BankCommands.h"
#include "tools/qbank/BankCompiler.h"

#include "common/Gbk.h"
#include "store/QuestionDatabase.h"
#include "xingce/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The sound bank compiles without problems; the broken one is only used to show that build and
// check fail on it.
const QString GoodBank = QStringLiteral(XINGCE_TEST_DATA "/bank/good");
const QString BrokenBank = QStringLiteral(XINGCE_TEST_DATA "/bank/broken");

// Stored documents and outline captions hold GBK bytes, so expected strings are encoded the same
// way before comparing.
QByteArray gbk(const QString& text)
{
    return xc::gbk::encode(text);
}

// Builds one expected text run. starts is the run's new-paragraph flag: runs that continue a
// sentence, such as a keyword in the middle of a stem, pass false.
StoredItem text(const QString& s, TextStyle style = TextStyle::Normal, bool starts = true,
                ParagraphStyle paragraph = ParagraphStyle::Normal)
{
    return StoredItem::textRun(gbk(s), style, starts, paragraph);
}

// Decodes a stored blob. On failure it logs the reader's error and returns an empty document, so
// the comparison that follows fails instead of the test crashing.
StoredDocument read(const QByteArray& bytes)
{
    StoredDocumentReader reader;
    const auto doc = reader.read(bytes);
    if (!doc)
        qWarning("%s", qPrintable(reader.errorString()));
    return doc.value_or(StoredDocument{});
}

// Linear search by key; returns nullptr when the key is absent, and the pointer stays valid only
// while the list is unchanged.
const QuestionRecord* find(const QList<QuestionRecord>& records, const char* key)
{
    for (const QuestionRecord& r : records)
        if (r.key == key)
            return &r;
    return nullptr;
}

// Renders each item as "[¶]kind/paragraph style/text style:payload", with ¶ marking a new
// paragraph. Text is decoded from GBK and a picture is shown by its PNG byte count, so a failed
// comparison prints a readable difference.
QString describe(const StoredDocument& doc)
{
    QStringList items;
    for (const StoredItem& item : doc.items)
        items.append(u"%1%2/%3/%4:%5"_s.arg(item.newParagraph ? u"¶"_s : QString())
                         .arg(int(item.kind))
                         .arg(int(item.paragraphStyle))
                         .arg(int(item.textStyle))
                         .arg(item.kind == StoredItem::Kind::Text ? xc::gbk::decode(item.text)
                                                                  : QString::number(item.png.size())));
    return items.join(u" | "_s);
}

} // namespace

// The sound bank is compiled once in initTestCase and shared by all slots;
// compilingTwiceGivesTheSameBytes compiles it again to compare.
class TestBankCompiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_bank = compileBank(GoodBank, m_diagnostics);
        // Prints any problems so that a failure of compilesASoundBankWithoutProblems shows what
        // went wrong.
        for (const Problem& p : m_diagnostics.problems())
            qWarning("%s", qPrintable(p.toString()));
    }

    void compilesASoundBankWithoutProblems() { QVERIFY(m_diagnostics.problems().isEmpty()); }

    void outlineMirrorsTheTopics()
    {
        const QList<OutlineNode>& top = m_bank.outline;
        // There are five top groups, one per entry of examinationParts() in order; the fourth part
        // (index 3) has no topics in this bank.
        QCOMPARE(top.size(), 5);
        for (qsizetype i = 0; i < top.size(); ++i) {
            QCOMPARE(top[i].caption, gbk(examinationParts()[i]));
            QCOMPARE(top[i].kind, OutlineNode::Kind::Group);
            QCOMPARE(top[i].imageIndex, treepictures::Group);
            QCOMPARE(top[i].selectedIndex, treepictures::GroupSelected);
        }
        QCOMPARE(top[3].children.size(), 0);

        // value(0) yields a default node when the child is missing, so the comparisons fail
        // instead of indexing out of range.
        const OutlineNode& law = top[0].children.value(0);
        QCOMPARE(law.caption, gbk(u"法律常识"_s));
        QCOMPARE(law.kind, OutlineNode::Kind::Objective);
        QCOMPARE(law.numbers, (QByteArrayList{"10101", "10102"}));
        QVERIFY(law.passageKey.isEmpty());
        QCOMPARE(law.imageIndex, treepictures::Objective);
        QCOMPARE(law.selectedIndex, treepictures::ObjectiveSelected);

        const OutlineNode& group = top[2].children.value(0);
        QCOMPARE(group.caption, gbk(u"计算问题"_s));
        QCOMPARE(group.kind, OutlineNode::Kind::Group);
        QCOMPARE(group.children.size(), 1);
        QCOMPARE(group.children[0].caption, gbk(u"行程与利润"_s));
        QCOMPARE(group.children[0].numbers, (QByteArrayList{"30101", "30102"}));

        const OutlineNode& reading = top[1].children.value(0);
        QCOMPARE(reading.caption, gbk(u"片段阅读：节水"_s));
        QCOMPARE(reading.kind, OutlineNode::Kind::Reading);
        QCOMPARE(reading.passageKey, QByteArray("8201"));
        // Reading question numbers are the passage key followed by two digits: 8201 gives 820101
        // to 820104.
        QCOMPARE(reading.numbers, (QByteArrayList{"820101", "820102", "820103", "820104"}));
        QCOMPARE(reading.imageIndex, treepictures::Reading);
        QCOMPARE(reading.selectedIndex, treepictures::ReadingSelected);
        QCOMPARE(top[4].children.value(0).passageKey, QByteArray("8501"));
    }

    void recordsGoToTheirTables()
    {
        // Reading questions go to the reading table, not the objective one, and each reading topic
        // adds one passage record.
        QCOMPARE(m_bank.content.objective.size(), 4);
        QCOMPARE(m_bank.content.reading.size(), 8);
        QCOMPARE(m_bank.content.passages.size(), 2);
        QCOMPARE(find(m_bank.content.objective, "30102")->answer, QByteArray("B"));
        QCOMPARE(find(m_bank.content.reading, "850102")->answer, QByteArray("C"));
        QVERIFY(!find(m_bank.content.objective, "820101"));
    }

    void questionBecomesStemOptionsAndExplanation()
    {
        const QuestionRecord* q = find(m_bank.content.objective, "10101");
        QVERIFY(q);
        QCOMPARE(q->answer, QByteArray("A"));
        StoredDocument content;
        // The stem is three runs in one paragraph: only the first starts a paragraph, and the
        // keyword run is styled Keywords. Each option is its own paragraph.
        content.items = {
            text(u"下列关于"_s), text(u"宪法"_s, TextStyle::Keywords, false), text(u"的说法，正确的是："_s, TextStyle::Normal, false),
            // Every way of writing the option letter reads "A. " on the sheet.
            text(u"A. 宪法是国家的根本法"_s), text(u"B. 宪法可以由政府随意修改"_s), text(u"C. 宪法只约束公民"_s),
            text(u"D. 宪法由法院制定"_s),
        };
        // Comparing the descriptions first gives a readable difference; the full comparison then
        // also checks fields that describe() leaves out.
        QCOMPARE(describe(read(q->content)), describe(content));
        QCOMPARE(read(q->content), content);

        StoredDocument explanation;
        // Every explanation opens with a solid rule and a 【解析】 heading before its own text.
        explanation.items = {
            StoredItem::rule(1, RuleStyle::Solid, 0),
            text(u"【解析】"_s, TextStyle::Heading),
            text(u"宪法是国家的"_s),
            text(u"根本大法"_s, TextStyle::Keywords, false),
            text(u"，具有最高的法律效力，A 项正确。"_s, TextStyle::Normal, false),
            text(u"易错点"_s, TextStyle::Subheading),
            text(u"修改宪法需经全国人大全体代表的三分之二以上多数通过。"_s, TextStyle::Normal, true, ParagraphStyle::Centered),
        };
        QCOMPARE(describe(read(q->explanation)), describe(explanation));
        QCOMPARE(read(q->explanation), explanation);
    }

    void picturesAreStoredAsWritten()
    {
        const QuestionRecord* q = find(m_bank.content.objective, "10102");
        QVERIFY(q);
        // The stored picture must equal the PNG file byte for byte, so pictures are not
        // re-encoded.
        QFile png(GoodBank + u"/pictures/square.png"_s);
        QVERIFY(png.open(QIODevice::ReadOnly));
        StoredDocument content;
        content.items = {
            text(u"看图作答"_s, TextStyle::Heading), StoredItem::picture(png.readAll()), text(u"图中方块的颜色是："_s),
            text(u"A. 红色"_s), text(u"B. 绿色"_s), text(u"C. 蓝色"_s), text(u"D. 黄色"_s),
        };
        QCOMPARE(read(q->content), content);
        // "解析:" alone on its line: the explanation starts on the next one.
        StoredDocument explanation;
        explanation.items = {StoredItem::rule(1, RuleStyle::Solid, 0), text(u"【解析】"_s, TextStyle::Heading),
                             text(u"图中方块为红色。"_s)};
        QCOMPARE(read(q->explanation), explanation);
    }

    void tablesBecomePictures()
    {
        const StoredDocument explanation = read(find(m_bank.content.objective, "30102")->explanation);
        // The rule and the heading, then the table and the line after it.
        QCOMPARE(explanation.items.size(), 4);
        QCOMPARE(explanation.items[2].kind, StoredItem::Kind::Picture);
        QCOMPARE(explanation.items[2].newParagraph, true);
        const QImage table = QImage::fromData(explanation.items[2].png, "png");
        QVERIFY(!table.isNull());
        // Four rows (the separator row is not one) of about 15 px text.
        QVERIFY2(table.height() > 4 * 20 && table.height() < 4 * 40, qPrintable(QString::number(table.height())));
        QCOMPARE(explanation.items[3], text(u"现价为 200×1.1×0.9＝198（元），比原价低 2 元。"_s));

        // Passages keep the outline order: index 0 is 8201 (checked in the build test), index 1 is
        // 8501.
        const PassageRecord& passage = m_bank.content.passages.value(1);
        QCOMPARE(passage.key, QByteArray("8501"));
        const StoredDocument doc = read(passage.content);
        QCOMPARE(doc.items.size(), 3);
        QCOMPARE(doc.items[0], text(u"某市 2023 年主要农产品产量"_s, TextStyle::Heading));
        QCOMPARE(doc.items[1], text(u"单位：万吨"_s, TextStyle::Normal, true, ParagraphStyle::Centered));
        QCOMPARE(doc.items[2].kind, StoredItem::Kind::Picture);
    }

    void compilingTwiceGivesTheSameBytes()
    {
        Diagnostics again;
        // A second compile must give identical blobs, including the rendered table picture of
        // passage 8501.
        const CompiledBank second = compileBank(GoodBank, again);
        QCOMPARE(second.content.objective.size(), m_bank.content.objective.size());
        for (qsizetype i = 0; i < second.content.objective.size(); ++i) {
            QCOMPARE(second.content.objective[i].content, m_bank.content.objective[i].content);
            QCOMPARE(second.content.objective[i].explanation, m_bank.content.objective[i].explanation);
        }
        QCOMPARE(second.content.passages.value(1).content, m_bank.content.passages.value(1).content);
    }

    void buildWritesADatabaseTheProgramOpens()
    {
        QTemporaryDir out;
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        // build takes the bank directory and an output directory, and returns 0 when it succeeds.
        QCOMPARE(qbank::build({GoodBank, out.path()}, outStream, errStream), 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        QuestionDatabase db;
        // The database is written as gwygk.docx and opened with the program's own password from
        // the settings.
        QVERIFY2(db.open(out.filePath(u"gwygk.docx"_s), xc::settings::DatabasePasswordUtf8), qPrintable(db.errorString()));
        QuestionTable kgt(db), ydtTG(db), ydt(db);
        // Passages are stored in ydtTG and reading questions in ydt. The comparisons below show
        // that DA holds the answer, NR the content blob and FX the explanation.
        QVERIFY(kgt.open("kgt", "BHSY") && ydtTG.open("ydtTG", "BHSY") && ydt.open("ydt", "BHSY"));
        QCOMPARE(kgt.recordCount(), 4);
        QCOMPARE(ydtTG.recordCount(), 2);
        QCOMPARE(ydt.recordCount(), 8);
        QVERIFY(kgt.locate("30102"));
        QCOMPARE(kgt.stringField("DA"), QByteArray("B"));
        QCOMPARE(kgt.blobField("NR"), find(m_bank.content.objective, "30102")->content);
        QCOMPARE(kgt.blobField("FX"), find(m_bank.content.objective, "30102")->explanation);
        QVERIFY(ydtTG.locate("8201"));
        QCOMPARE(ydtTG.blobField("NR"), m_bank.content.passages.value(0).content);
    }

    void buildWritesNothingForABrokenBank()
    {
        QTemporaryDir out;
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        // A broken bank makes build return 1, prints its errors, and leaves the output directory
        // empty: nothing is written when any error exists.
        QCOMPARE(qbank::build({BrokenBank, out.path()}, outStream, errStream), 1);
        QVERIFY(errors.contains(u"kgt/broken.txt:8: answer \"E\" is not one of A, B, C, D"_s));
        QVERIFY(QDir(out.path()).isEmpty());
    }

    void checkPrintsProblemsInFileOrder()
    {
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        // The good bank writes nothing to the error stream, so the broken run's lines are the only
        // ones in errors.
        QCOMPARE(qbank::check({GoodBank}, outStream, errStream), 0);
        QVERIFY(errors.isEmpty());
        QCOMPARE(qbank::check({BrokenBank}, outStream, errStream), 1);
        const QStringList lines = errors.split(u'\n', Qt::SkipEmptyParts);
        // The last line is the error total: one error per row of the broken-bank list.
        QCOMPARE(lines.last(), u"38 errors"_s);
        // Problems of one file come together, by line.
        const qsizetype first = lines.indexOf(QRegularExpression(u".*kgt/broken.txt:8: .*"_s));
        const qsizetype second = lines.indexOf(QRegularExpression(u".*kgt/broken.txt:10: .*"_s));
        QVERIFY(first >= 0 && second == first + 1);
    }

    void dumpShowsRecordsReadably()
    {
        QTemporaryDir out;
        QString output, errors;
        QTextStream outStream(&output), errStream(&errors);
        QCOMPARE(qbank::build({GoodBank, out.path()}, outStream, errStream), 0);
        output.clear();
        const QString db = out.filePath(u"gwygk.docx"_s);
        // Given only a database, dump prints each table with its record count.
        QCOMPARE(qbank::dump({db}, outStream, errStream), 0);
        QCOMPARE(output, u"kgt: 4 records\nydtTG: 2 records\nydt: 8 records\n"_s);
        output.clear();
        // The program's partial-key lookup: "1010" finds 10101.
        QCOMPARE(qbank::dump({db, u"kgt"_s, u"1010"_s}, outStream, errStream), 0);
        // In the text of an item, ¶ starts a paragraph, ¶→ starts a centered one, and a styled run
        // appears as [Style: text].
        QVERIFY2(output.startsWith(u"kgt 10101  DA=A\n  NR: 7 items\n    ¶ 下列关于[Keywords: 宪法]的说法，正确的是：\n"_s),
                 qPrintable(output));
        QVERIFY(output.contains(u"    ¶→ 修改宪法需经"_s));
        output.clear();
        QCOMPARE(qbank::dump({db, u"ydtTG"_s}, outStream, errStream), 0);
        QVERIFY2(output.contains(u"ydtTG 8501\n  NR: 3 items\n    ¶ [Heading: 某市 2023 年主要农产品产量]\n    ¶→ 单位：万吨\n    ¶ [picture "_s),
                 qPrintable(output));
        // A key prefix that matches no record and a database file that does not exist both make
        // dump return 1.
        QCOMPARE(qbank::dump({db, u"kgt"_s, u"999"_s}, outStream, errStream), 1);
        QCOMPARE(qbank::dump({db + u".none"_s}, outStream, errStream), 1);
        QVERIFY(errors.contains(u"file not found"_s));
    }

private:
    Diagnostics m_diagnostics;
    CompiledBank m_bank;
};

QTEST_MAIN(TestBankCompiler)
#include "tst_bankcompiler.moc"
