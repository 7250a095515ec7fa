#include "app/CommandLine.h"

#include "store/DataLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        u"行测刷题: drill the multiple-choice questions of the civil-service aptitude examination."_s);
    // Single-dash words are whole options, as Qt's own are: -platformtheme
    // must not read as -p -l ... -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Our own help option: Qt's adds --help-all, whose Qt options the
    // program could only print through an exit() that skips ours.
    parser.addOption(QCommandLineOption({u"h"_s, u"help"_s}, u"Displays this help and where the data is read from."_s));
    parser.addOption(
        QCommandLineOption({u"v"_s, u"version"_s}, u"Displays the version and where the data is read from."_s));
}

QString versionLine()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    // Options of QApplication (-platform offscreen) are not known here: an
    // unknown option is judged after QApplication took its own.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(u"help"_s)) {
        print(stdout, parser.helpText() + u'\n' + xc::describe(xc::programDataLocation()));
        return 0;
    }
    if (parser.isSet(u"version"_s)) {
        print(stdout, versionLine() + xc::describe(xc::programDataLocation()));
        return 0;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownArguments(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    QCommandLineParser parser;
    describeOptions(parser);
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = u"Unexpected argument '%1'."_s.arg(parser.positionalArguments().constFirst());
    if (error.isEmpty())
        return std::nullopt;
    print(stderr, QCoreApplication::applicationName() + u": "_s + error + u"\nTry '"_s
                      + QCoreApplication::applicationName() + u" --help'.\n"_s);
    return ExitBadArguments;
}
