#include "tools/qbank/BankCommands.h"

#include "common/Gbk.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "tools/qbank/AikenImport.h"
#include "tools/qbank/BankCompiler.h"

#include "xingce/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace Qt::Literals::StringLiterals;

namespace qbank {

namespace {

const QList<QByteArray> Tables = {"kgt", "ydtTG", "ydt"};

QByteArray databasePassword()
{
    return QByteArray(xc::settings::DatabasePasswordUtf8);
}

// By file and line, so a file's problems read from top to bottom.
void printProblems(const Diagnostics& diagnostics, QTextStream& err)
{
    QList<Problem> problems = diagnostics.problems();
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (const Problem& problem : std::as_const(problems))
        err << problem.toString() << Qt::endl;
}

int countTopics(const QList<OutlineNode>& nodes)
{
    int count = 0;
    for (const OutlineNode& node : nodes)
        count += (node.kind != OutlineNode::Kind::Group ? 1 : 0) + countTopics(node.children);
    return count;
}

QString summary(const CompiledBank& bank)
{
    return u"%1 topics, %2 objective questions, %3 passages, %4 reading questions"_s.arg(countTopics(bank.outline))
        .arg(bank.content.objective.size())
        .arg(bank.content.passages.size())
        .arg(bank.content.reading.size());
}

QString describe(const StoredItem& item)
{
    static const QStringList textStyles = {u""_s, u"Heading"_s, u"Subheading"_s, u"Keywords"_s, u"Jump 1"_s,
                                           u"Jump 2"_s};
    switch (item.kind) {
    case StoredItem::Kind::Text: {
        const QString style = textStyles.value(int(item.textStyle));
        const QString text = xc::gbk::decode(item.text);
        return style.isEmpty() ? text : u"[%1: %2]"_s.arg(style, text);
    }
    case StoredItem::Kind::Rule:
        return u"[rule %1 px]"_s.arg(item.ruleWidth);
    case StoredItem::Kind::Picture: {
        const QImage image = QImage::fromData(item.png, "png");
        return u"[picture %1×%2, %3 bytes]"_s.arg(image.width()).arg(image.height()).arg(item.png.size());
    }
    }
    return {};
}

// One line per paragraph, "¶" for a new one and "¶→" for a centred one.
void printDocument(const QString& field, const QByteArray& bytes, QTextStream& out)
{
    StoredDocumentReader reader;
    const auto document = reader.read(bytes);
    if (!document) {
        out << u"  %1: (%2)"_s.arg(field, reader.errorString()) << Qt::endl;
        return;
    }
    out << u"  %1: %2 items"_s.arg(field).arg(document->items.size());
    for (const StoredItem& item : document->items) {
        if (item.newParagraph)
            out << Qt::endl << (item.paragraphStyle == ParagraphStyle::Centered ? u"    ¶→ "_s : u"    ¶ "_s);
        out << describe(item);
    }
    out << Qt::endl;
}

void printRecord(QuestionTable& table, QTextStream& out)
{
    const bool isQuestion = table.tableName() != "ydtTG";
    out << QString::fromUtf8(table.tableName()) << u' ' << xc::gbk::decode(table.key());
    if (isQuestion)
        out << u"  DA="_s << xc::gbk::decode(table.stringField("DA"));
    out << Qt::endl;
    printDocument(u"NR"_s, table.blobField("NR"), out);
    if (isQuestion)
        printDocument(u"FX"_s, table.blobField("FX"), out);
}

} // namespace

int build(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2) {
        err << "usage: qbank build BANK_DIR OUT_DIR" << Qt::endl;
        return 2;
    }
    Diagnostics diagnostics;
    const CompiledBank bank = compileBank(args[0], diagnostics);
    printProblems(diagnostics, err);
    if (diagnostics.hasErrors()) {
        err << u"qbank: %1 errors, nothing written"_s.arg(diagnostics.errorCount()) << Qt::endl;
        return 1;
    }
    const QDir outDir(args[1]);
    if (!QDir().mkpath(outDir.path())) {
        err << u"qbank: cannot create %1"_s.arg(outDir.path()) << Qt::endl;
        return 1;
    }

    const QString database = outDir.filePath(u"gwygk.docx"_s);
    QString error;
    if (!writeQuestionDatabase(database, databasePassword(), bank.content, &error)) {
        err << u"qbank: %1"_s.arg(error) << Qt::endl;
        return 1;
    }
    out << u"%1: %2"_s.arg(database, summary(bank)) << Qt::endl;
    return 0;
}

int check(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "usage: qbank check BANK_DIR" << Qt::endl;
        return 2;
    }
    Diagnostics diagnostics;
    const CompiledBank bank = compileBank(args[0], diagnostics);
    printProblems(diagnostics, err);
    if (diagnostics.hasErrors()) {
        err << u"%1 errors"_s.arg(diagnostics.errorCount()) << Qt::endl;
        return 1;
    }
    out << u"%1: %2"_s.arg(args[0], summary(bank)) << Qt::endl;
    return 0;
}

int dump(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args.size() > 3) {
        err << "usage: qbank dump DB_FILE [TABLE [BH]]" << Qt::endl;
        return 2;
    }
    QuestionDatabase db;
    if (!db.open(args[0], databasePassword())) {
        err << u"qbank: %1"_s.arg(db.errorString()) << Qt::endl;
        return 1;
    }
    const QList<QByteArray> tables = args.size() > 1 ? QList<QByteArray>{args[1].toUtf8()} : Tables;
    for (const QByteArray& name : tables) {
        QuestionTable table(db);
        if (!table.open(name)) {
            err << u"qbank: %1"_s.arg(table.errorString()) << Qt::endl;
            return 1;
        }
        if (args.size() == 1) {
            out << QString::fromUtf8(name) << u": "_s << table.recordCount() << u" records"_s << Qt::endl;
            continue;
        }
        if (args.size() == 3) {
            // The program's own lookup: the first key that begins with BH.
            if (!table.locate(xc::gbk::encode(args[2]))) {
                err << u"qbank: no key in %1 begins with %2"_s.arg(QString::fromUtf8(name), args[2]) << Qt::endl;
                return 1;
            }
            printRecord(table, out);
            continue;
        }
        for (bool more = table.first(); more; more = table.next())
            printRecord(table, out);
        if (table.error() != questiondb::Error::None) {
            err << u"qbank: %1"_s.arg(table.errorString()) << Qt::endl;
            return 1;
        }
    }
    return 0;
}

int aiken(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2) {
        err << "usage: qbank aiken FILE FIRST_NUMBER" << Qt::endl;
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << u"qbank: %1: %2"_s.arg(args[0], file.errorString()) << Qt::endl;
        return 1;
    }
    Diagnostics diagnostics;
    const QString converted = importAiken(QString::fromUtf8(file.readAll()), args[1], args[0], diagnostics);
    printProblems(diagnostics, err);
    if (diagnostics.hasErrors())
        return 1;
    out << converted << Qt::flush;
    return 0;
}

} // namespace qbank
