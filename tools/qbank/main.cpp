// qbank: the question-bank tool of xingce. Usage: docs/qbank.md.
#include "BankCommands.h"
#include "CommandLine.h"
#include "Commands.h"

#include "common/Failure.h"

#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

// One entry of the command table: main matches name against the first argument, shows synopsis and
// summary in the help text, reprints synopsis on usage failures, and calls run with the remaining
// arguments.
struct Command
{
    QString name;
    QString synopsis;
    QString summary;
    // Receives the arguments after the command name, and its return value becomes the process exit
    // code.
    int (*run)(const QStringList& args);
};

// The bank commands write to streams, so that the tests read what they print.
template<int (*BankCommand)(const QStringList&, QTextStream&, QTextStream&)>
int onStandardStreams(const QStringList& args)
{
    // Binds a stream-taking bank command to stdout and stderr, so that it fits the plain run
    // signature of the table.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BankCommand(args, out, err);
}

// The order here is the order of the help listing. Names must be distinct, because main takes the
// first match. The tree and backup commands take no streams and are called directly.
const Command Commands[] = {
    {u"build"_s, u"build BANK_DIR OUT_DIR"_s, u"compile the bank into gwygk.docx, tbh.txt and scj.txt"_s,
     onStandardStreams<qbank::build>},
    {u"check"_s, u"check BANK_DIR"_s, u"report every problem of the bank as file:line: message"_s,
     onStandardStreams<qbank::check>},
    {u"stats"_s, u"stats BANK_DIR"_s, u"print answer letters, longest-option share and stem length per topic"_s,
     onStandardStreams<qbank::stats>},
    {u"quiz"_s, u"quiz BANK_DIR OUT_FILE"_s, u"write every question without its answer, for a blind solver"_s,
     onStandardStreams<qbank::quiz>},
    {u"pictures"_s, u"pictures BANK_DIR OUT_DIR"_s, u"write every table, figure and picture as KEY-N.png"_s,
     onStandardStreams<qbank::pictures>},
    {u"dump"_s, u"dump DB_FILE [TABLE [BH]]"_s, u"print the question database's records"_s,
     onStandardStreams<qbank::dump>},
    {u"aiken"_s, u"aiken FILE FIRST_NUMBER"_s, u"convert Moodle Aiken questions into the bank's format"_s,
     onStandardStreams<qbank::aiken>},
    {u"tree-dump"_s, u"tree-dump FILE [--key KEY]"_s, u"print a tree file as JSON"_s, qbank::treeDump},
    {u"tree-build"_s, u"tree-build JSON OUT [--key KEY]"_s, u"write a tree file from JSON"_s, qbank::treeBuild},
    {u"backups"_s, u"backups DATA"_s, u"list the progress backups in DATA/backup with their counts"_s, qbank::backups},
    {u"restore"_s, u"restore DATA WHEN"_s, u"put the backup WHEN in place of tbh.txt and scj.txt (close xingce first)"_s,
     qbank::restore},
};

QString usage()
{
    QString text = u"Usage: qbank COMMAND [ARGUMENTS]\n\n"
                   u"The question-bank tool of xingce.\n\n"
                   u"Commands:\n"_s;
    // Synopses are padded to 34 columns so the summaries line up; a longer synopsis just pushes
    // its summary to the right.
    for (const Command& command : Commands)
        text += u"  %1  %2\n"_s.arg(command.synopsis.leftJustified(34), command.summary);
    text += u"  %1  %2\n"_s.arg(u"--help"_s.leftJustified(34), u"show this help"_s);
    text += u"\nKEY is a tree file's key string: UTF-8 here, used as its GBK bytes (at most 32).\n"
            u"Without --key the empty key is used, the key of the topic tree file tbh.txt.\n"
            u"DATA is the program's data folder; restore keeps the files it replaces beside them\n"
            u"as tbh.txt.replaced-<time> and scj.txt.replaced-<time>.\n"
            u"Exit codes: 0 done, 1 failed (the message says why), 2 wrong arguments.\n"_s;
    return text;
}

// Qt's offscreen platform warns when XDG_RUNTIME_DIR is unset, which is the
// rule in build environments; qbank never uses that folder.
QtMessageHandler previousHandler = nullptr;

void dropRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Every other message goes on to the handler that was installed before; while previousHandler
    // is null, messages are dropped.
    if (!message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_s) && previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Tables of the bank are drawn with Qt's fonts, which need a GUI
    // application, but qbank runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The filter is installed before QGuiApplication is built, so warnings raised while the
    // application starts already pass through it.
    previousHandler = qInstallMessageHandler(dropRuntimeDirWarning);
    QGuiApplication app(argc, argv);

    // mid(1) drops the program name, so "qbank check bank" gives ["check", "bank"].
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Help is recognized only as the first argument; in "qbank check --help", check receives
    // "--help" as its own argument.
    if (!args.isEmpty() && (args.first() == u"--help"_s || args.first() == u"-h"_s)) {
        qbank::printOut(usage());
        return qbank::Success;
    }
    // With no arguments nothing matches, so an empty command line falls through to the usage
    // branch below.
    const auto command = std::find_if(std::begin(Commands), std::end(Commands), [&](const Command& c) {
        return !args.isEmpty() && c.name == args.first();
    });
    if (command == std::end(Commands)) {
        // Without arguments only the usage text is printed, with no unknown-command line.
        if (!args.isEmpty())
            qbank::printError(u"qbank: unknown command %1\n\n"_s.arg(args.first()));
        qbank::printError(usage());
        return qbank::UsageError;
    }
    try {
        // The command sees only its own arguments, for example ["bank"] for "qbank check bank".
        return command->run(args.mid(1));
    } catch (const qbank::UsageFailure& failure) {
        // Usage failures name the command and reprint its own synopsis, for example "Usage: qbank
        // check BANK_DIR", then exit with the usage code.
        qbank::printError(u"qbank %1: %2\nUsage: qbank %3\n"_s.arg(command->name, failure.message(), command->synopsis));
        return qbank::UsageError;
    } catch (const xc::Failure& failure) {
        // Other failures print only the command name and the message; exceptions of any other type
        // are not caught here.
        qbank::printError(u"qbank %1: %2\n"_s.arg(command->name, failure.message()));
        return qbank::Failed;
    }
}
