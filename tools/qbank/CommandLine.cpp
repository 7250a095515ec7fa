/*
 * Splits a command's arguments into positional ones and an optional key, and turns the key into
 * GBK bytes within the tree file's key size. Every wrong argument throws UsageFailure. Output text
 * is written as raw UTF-8 bytes, with no conversion by the locale.
 */
#include "CommandLine.h"

#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace qbank {

namespace {

// Rejects a key that has a character with no GBK form, and a key whose GBK bytes exceed KeySize. A
// Chinese character takes two bytes in GBK, so 20 of them make 40 bytes.
QByteArray keyBytes(const QString& key)
{
    bool ok = false;
    QByteArray bytes = xc::gbk::encode(key, &ok);
    if (!ok)
        throw UsageFailure(u"the key holds characters that GBK cannot encode"_s);
    if (bytes.size() > xc::ProtectedTreeFile::KeySize)
        throw UsageFailure(u"the key is %1 bytes in GBK; a tree file key holds at most %2"_s.arg(bytes.size())
                               .arg(xc::ProtectedTreeFile::KeySize));
    return bytes;
}

} // namespace

ParsedArgs parseArgs(const QStringList& args, qsizetype positionalCount)
{
    ParsedArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == u"--key"_s) {
            // The pre-increment both moves to the value and detects "--key" given as the last
            // argument.
            if (++i == args.size())
                throw UsageFailure(u"--key needs a value"_s);
            parsed.key = keyBytes(args[i]);
        } else if (arg.startsWith(u"--key="_s)) {
            // mid(6) skips the six characters of "--key=".
            parsed.key = keyBytes(arg.mid(6));
        } else if (arg.startsWith(u"-"_s) && arg.size() > 1) {
            throw UsageFailure(u"unknown option %1"_s.arg(arg));
        } else {
            parsed.positional << arg;
        }
    }
    // The count is checked only after every option has been taken out, so "a --key k b" gives two
    // positional arguments.
    if (parsed.positional.size() != positionalCount)
        throw UsageFailure(u"expected %1 arguments, got %2"_s.arg(positionalCount).arg(parsed.positional.size()));
    return parsed;
}

void printOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once, so output already written is not held back in the buffer.
    std::fflush(stdout);
}

void printError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // stderr is unbuffered by default in C, so no flush follows.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace qbank
