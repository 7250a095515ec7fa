#pragma once

#include <QStringList>
#include <QTextStream>

// The question-bank commands of qbank. Each takes the arguments after its
// name, writes results to `out` and problems to `err`, and returns the exit
// code of CommandLine.h; wrong arguments raise UsageFailure. Usage:
// docs/qbank.md.
namespace qbank {

// qbank build BANK_DIR OUT_DIR: gwygk.docx, tbh.txt and scj.txt in OUT_DIR.
int build(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank check BANK_DIR: every problem as "file:line: message"; 1 if any.
int check(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank stats BANK_DIR: a table of answer letters, longest-option share and
// stem length per topic.
int stats(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank quiz BANK_DIR OUT_FILE: the questions without answers, for a blind solver.
int quiz(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank pictures BANK_DIR OUT_DIR: every drawn table, figure and picture of
// the questions and passages as KEY-N.png, for review.
int pictures(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank dump DB_FILE [TABLE [BH]]: the database's records, readably.
int dump(const QStringList& args, QTextStream& out, QTextStream& err);
// qbank aiken FILE FIRST_NUMBER: Moodle "Aiken" questions in the bank's format.
int aiken(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace qbank
