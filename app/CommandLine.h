#pragma once

#include <QStringList>

#include <optional>

// The program's command line: -h/--help and -v/--version, which print the
// version and where the data is read from. Nothing else is taken.

// Exit code of a command line the program does not take.
constexpr int ExitBadArguments = 64;

// Answers --help and --version before any window system is touched (they
// work without a display): the exit code when one of them was given, else
// nothing. Creates and drops its own QCoreApplication only when there are
// arguments to look at.
std::optional<int> answerInformationOptions(int argc, char* argv[]);

// Once QApplication took its own options (-platform, -style, ...) out of the
// arguments: anything left is not ours. Prints why and gives the exit code.
std::optional<int> refuseUnknownArguments(const QStringList& arguments);
