/*
 * Runs the qbank bank commands. build, check, quiz and pictures first pass through
 * compileReporting, which compiles, lints and prints every problem sorted by file and line, and
 * they stop before writing anything if one is an error. stats compiles without lint. build turns
 * the outline into the topic and favorites tree files and the content into the password-protected
 * question database. quiz and pictures derive a text file and PNG files from the same compiled
 * bank. dump reads an existing database back through QuestionTable and StoredDocumentReader, and
 * aiken converts a text file with importAiken.
 */
#include "tools/qbank/BankCommands.h"

#include "common/Failure.h"
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"
#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "tools/qbank/AikenImport.h"
#include "tools/qbank/BankCompiler.h"
#include "tools/qbank/BankLint.h"
#include "tools/qbank/BankTrees.h"
#include "tools/qbank/CommandLine.h"

#include "xingce/Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace Qt::Literals::StringLiterals;

namespace qbank {

namespace {

// The tables dump walks, in this order, when no table is named.
const QList<QByteArray> Tables = {"kgt", "ydtTG", "ydt"};

QByteArray databasePassword()
{
    // build writes the database and dump opens it, both with this same password.
    return QByteArray(xc::settings::DatabasePasswordUtf8);
}

// Wrong arguments end with the command's synopsis (see main.cpp).
void expectArguments(const QStringList& args, qsizetype least, qsizetype most)
{
    // Any argument starting with '-', except a lone "-", is refused, since these commands take
    // only positional arguments.
    for (const QString& arg : args)
        if (arg.startsWith(u'-') && arg.size() > 1)
            throw UsageFailure(u"unknown option %1"_s.arg(arg));
    // With the 1-to-3 range of dump and four arguments, the message reads "expected 1 to 3
    // arguments, got 4".
    if (args.size() < least || args.size() > most)
        throw UsageFailure(least == most ? u"expected %1 arguments, got %2"_s.arg(least).arg(args.size())
                                         : u"expected %1 to %2 arguments, got %3"_s.arg(least).arg(most).arg(args.size()));
}

// By file and line, so a file's problems read from top to bottom.
void printProblems(const Diagnostics& diagnostics, QTextStream& err)
{
    QList<Problem> problems = diagnostics.problems();
    // stable_sort keeps problems with the same file and line in the order they were reported. File
    // names compare as plain strings.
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

// Compiles the bank and prints its problems; false when one is an error.
bool compileReporting(const QString& bankDir, CompiledBank& bank, QTextStream& err)
{
    Diagnostics diagnostics;
    bank = compileBank(bankDir, diagnostics);
    // Lint runs even when compiling reported errors, so both sets of problems print together. Only
    // errors, via hasErrors, make the result false.
    banklint::lint(bank, diagnostics);
    printProblems(diagnostics, err);
    if (diagnostics.hasErrors())
        err << u"%1 errors"_s.arg(diagnostics.errorCount()) << Qt::endl;
    return !diagnostics.hasErrors();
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
        // Style 0, or any index past the list, gives "", and the text is then shown without a
        // bracket.
        const QString style = textStyles.value(int(item.textStyle));
        const QString text = xc::gbk::decode(item.text);
        return style.isEmpty() ? text : u"[%1: %2]"_s.arg(style, text);
    }
    case StoredItem::Kind::Rule:
        return u"[rule %1 px]"_s.arg(item.ruleWidth);
    case StoredItem::Kind::Picture: {
        // The PNG is decoded only to report its width and height; the byte count comes from the
        // stored data.
        const QImage image = QImage::fromData(item.png, "png");
        return u"[picture %1×%2, %3 bytes]"_s.arg(image.width()).arg(image.height()).arg(item.png.size());
    }
    }
    // Reached only for a kind value outside the listed cases.
    return {};
}

// One line per paragraph, "¶" for a new one and "¶→" for a centred one.
void printDocument(const QString& field, const QByteArray& bytes, QTextStream& out)
{
    StoredDocumentReader reader;
    const auto document = reader.read(bytes);
    // A document that does not parse prints the reader's error in place of its items, and the dump
    // goes on.
    if (!document) {
        out << u"  %1: (%2)"_s.arg(field, reader.errorString()) << Qt::endl;
        return;
    }
    out << u"  %1: %2 items"_s.arg(field).arg(document->items.size());
    for (const StoredItem& item : document->items) {
        // Items share the current output line until one starts a new paragraph, which breaks the
        // line first.
        if (item.newParagraph)
            out << Qt::endl << (item.paragraphStyle == ParagraphStyle::Centered ? u"    ¶→ "_s : u"    ¶ "_s);
        out << describe(item);
    }
    out << Qt::endl;
}

void printRecord(QuestionTable& table, QTextStream& out)
{
    // Rows of ydtTG print no DA and no FX; any other table name is printed as a question table.
    // Keys and answers are GBK bytes, decoded for output.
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
    expectArguments(args, 2, 2);
    CompiledBank bank;
    if (!compileReporting(args[0], bank, err)) {
        err << "qbank: nothing written" << Qt::endl;
        return Failed;
    }
    const QDir outDir(args[1]);
    if (!QDir().mkpath(outDir.path())) {
        err << u"qbank: cannot create %1"_s.arg(outDir.path()) << Qt::endl;
        return Failed;
    }
    try {
        xc::TopicTree topics;
        buildTopicTree(bank.outline, topics);
        // The tree files are saved before the database. If the database step fails, the tree files
        // already written stay in OUT_DIR.
        xc::ProtectedTreeFile::SaveToProtectedFile(topics, outDir.filePath(u"tbh.txt"_s), QByteArray());
        xc::TopicTree favorites;
        buildFavoritesTree(bank.outline, favorites);
        xc::ProtectedTreeFile::SaveToProtectedFile(favorites, outDir.filePath(u"scj.txt"_s), xc::settings::favoritesKey());
    } catch (const xc::Failure& failure) {
        err << u"qbank: %1"_s.arg(failure.message()) << Qt::endl;
        return Failed;
    }
    const QString database = outDir.filePath(u"gwygk.docx"_s);
    QString error;
    if (!writeQuestionDatabase(database, databasePassword(), bank.content, &error)) {
        err << u"qbank: %1"_s.arg(error) << Qt::endl;
        return Failed;
    }
    // cleanPath normalises the path shown, so "out/" prints as "out".
    out << u"%1: %2"_s.arg(QDir::cleanPath(outDir.path()), summary(bank)) << Qt::endl;
    return Success;
}

int check(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 1, 1);
    CompiledBank bank;
    if (!compileReporting(args[0], bank, err))
        return Failed;
    out << u"%1: %2"_s.arg(args[0], summary(bank)) << Qt::endl;
    return Success;
}

int stats(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 1, 1);
    Diagnostics diagnostics;
    // Lint does not run here, and problems are printed only when one is an error.
    const CompiledBank bank = compileBank(args[0], diagnostics);
    if (diagnostics.hasErrors()) {
        printProblems(diagnostics, err);
        return Failed;
    }
    out << banklint::statisticsTable(bank) << Qt::flush;
    return Success;
}

int quiz(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 2, 2);
    CompiledBank bank;
    if (!compileReporting(args[0], bank, err))
        return Failed;
    QFile file(args[1]);
    // Truncate drops any old content. The write result and flush are both checked, so an error
    // from either is reported with errorString.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(banklint::quiz(bank).toUtf8()) < 0 || !file.flush()) {
        err << u"qbank: cannot write %1: %2"_s.arg(args[1], file.errorString()) << Qt::endl;
        return Failed;
    }
    out << u"%1: %2"_s.arg(args[1], summary(bank)) << Qt::endl;
    return Success;
}

int pictures(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 2, 2);
    CompiledBank bank;
    if (!compileReporting(args[0], bank, err))
        return Failed;
    const QDir outDir(args[1]);
    if (!QDir().mkpath(outDir.path())) {
        err << u"qbank: cannot create %1"_s.arg(outDir.path()) << Qt::endl;
        return Failed;
    }
    int written = 0;
    // Writes each picture of one stored document as KEY-N.png, with N counting from 1 per key. A
    // document that does not parse gives no pictures and no message. The first failed write
    // returns false, and the command stops.
    const auto save = [&](const QByteArray& key, const QByteArray& stored) {
        StoredDocumentReader reader;
        const auto document = reader.read(stored);
        int n = 0;
        for (const StoredItem& item : document ? document->items : QList<StoredItem>()) {
            if (item.kind != StoredItem::Kind::Picture)
                continue;
            QFile file(outDir.filePath(u"%1-%2.png"_s.arg(QString::fromLatin1(key)).arg(++n)));
            // A write shorter than the picture counts as a failure.
            if (!file.open(QIODevice::WriteOnly) || file.write(item.png) != item.png.size()) {
                err << u"qbank: cannot write %1: %2"_s.arg(file.fileName(), file.errorString()) << Qt::endl;
                return false;
            }
            ++written;
        }
        return true;
    };
    // Passages are written first, then objective questions, then reading questions.
    for (const PassageRecord& record : std::as_const(bank.content.passages))
        if (!save(record.key, record.content))
            return Failed;
    for (const auto* records : {&bank.content.objective, &bank.content.reading})
        for (const QuestionRecord& record : *records)
            if (!save(record.key, record.content))
                return Failed;
    out << u"%1: %2 pictures"_s.arg(QDir::cleanPath(outDir.path())).arg(written) << Qt::endl;
    return Success;
}

int dump(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 1, 3);
    QuestionDatabase db;
    if (!db.open(args[0], databasePassword())) {
        err << u"qbank: %1"_s.arg(db.errorString()) << Qt::endl;
        return Failed;
    }
    // A named table is used as its UTF-8 bytes. With one argument, every entry of Tables is
    // counted.
    const QList<QByteArray> tables = args.size() > 1 ? QList<QByteArray>{args[1].toUtf8()} : Tables;
    for (const QByteArray& name : tables) {
        QuestionTable table(db);
        if (!table.open(name)) {
            err << u"qbank: %1"_s.arg(table.errorString()) << Qt::endl;
            return Failed;
        }
        if (args.size() == 1) {
            out << QString::fromUtf8(name) << u": "_s << table.recordCount() << u" records"_s << Qt::endl;
            continue;
        }
        if (args.size() == 3) {
            // The program's own lookup: the first key that begins with BH.
            if (!table.locate(xc::gbk::encode(args[2]))) {
                err << u"qbank: no key in %1 begins with %2"_s.arg(QString::fromUtf8(name), args[2]) << Qt::endl;
                return Failed;
            }
            printRecord(table, out);
            continue;
        }
        // The loop ends when first or next returns false. error() then tells the end of the
        // records apart from a read failure.
        for (bool more = table.first(); more; more = table.next())
            printRecord(table, out);
        if (table.error() != questiondb::Error::None) {
            err << u"qbank: %1"_s.arg(table.errorString()) << Qt::endl;
            return Failed;
        }
    }
    return Success;
}

int aiken(const QStringList& args, QTextStream& out, QTextStream& err)
{
    expectArguments(args, 2, 2);
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << u"qbank: %1: %2"_s.arg(args[0], file.errorString()) << Qt::endl;
        return Failed;
    }
    Diagnostics diagnostics;
    // The file is read as UTF-8, and its path doubles as the file name in problems. Every problem
    // is printed, but the converted text reaches out only when none is an error.
    const QString converted = importAiken(QString::fromUtf8(file.readAll()), args[1], args[0], diagnostics);
    printProblems(diagnostics, err);
    if (diagnostics.hasErrors())
        return Failed;
    out << converted << Qt::flush;
    return Success;
}

} // namespace qbank
