// qbank: the question-bank tool. Usage: docs/qbank.md.
#include "tools/qbank/BankCommands.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void usage(QTextStream& out)
{
    out << "usage: qbank COMMAND ARGS...\n"
           "  build BANK_DIR OUT_DIR     compile the bank into gwygk.docx, tbh.txt and scj.txt\n"
           "  check BANK_DIR             report every problem of the bank as file:line: message\n"
           "  dump DB_FILE [TABLE [BH]]  print the database's records readably\n"
           "  aiken FILE FIRST_NUMBER    convert Moodle Aiken questions into the bank's format\n"
        << Qt::flush;
}

// Qt's offscreen platform warns when XDG_RUNTIME_DIR is unset, which is the
// rule in build environments; qbank never uses that folder.
QtMessageHandler previousHandler = nullptr;

void dropRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_s) && previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Tables are drawn with Qt's fonts, which need a GUI application, but
    // qbank runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(dropRuntimeDirWarning);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    if (command == u"build"_s)
        return qbank::build(rest, out, err);
    if (command == u"check"_s)
        return qbank::check(rest, out, err);
    if (command == u"dump"_s)
        return qbank::dump(rest, out, err);
    if (command == u"aiken"_s)
        return qbank::aiken(rest, out, err);
    if (command == u"--help"_s || command == u"-h"_s) {
        usage(out);
        return 0;
    }
    usage(err);
    return 2;
}
