#pragma once

#include <QStringList>

// The commands of qbank. Each takes the arguments after its name and returns
// the exit code: 0 success, 1 failure (bad input file, I/O), 2 usage error.
namespace qbank {

int treeDump(const QStringList& args);
int treeBuild(const QStringList& args);
int backups(const QStringList& args);
int restore(const QStringList& args);

} // namespace qbank
