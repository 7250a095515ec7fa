#pragma once

#include "tools/qbank/BankCompiler.h"

#include <QString>

#include <optional>

// Checks of the bank's quality that go beyond its format: habits of the
// authors that a test-wise candidate could exploit, copies, explanations that
// never point at the answer, and keys of computable items that the table does
// not support. They are warnings; only a 核算： line that cannot be computed is
// an error. Usage: docs/qbank.md.
namespace banklint {

// A letter's count may stray this far from a quarter of the topic's questions:
// 1.5 or an eighth of them, whichever is more.
double letterTolerance(qsizetype questions);
// The answer may be the uniquely longest option in at most this share.
inline constexpr double MaxLongestShare = 0.40;
// Stems whose character pairs overlap this much are near-duplicates.
inline constexpr double NearDuplicateSimilarity = 0.80;

// The visible length of an option: characters without markup or spaces.
qsizetype visibleLength(const QString& text);
// The index 0..3 of the uniquely longest option, if one is longer than all others.
std::optional<int> uniquelyLongest(const QStringList& options);

struct TopicStats
{
    qsizetype questions = 0;
    int letters[4] = {0, 0, 0, 0};
    qsizetype longestIsAnswer = 0;
    double averageStemLength = 0;
};
TopicStats statistics(const SourceTopic& topic);

// The value of a 核算： expression: numbers, + − × ÷ (also + - * /), ^,
// parentheses and cells [row|column] of the tables in `tables`.
struct Evaluation
{
    std::optional<double> value;
    QString error;
};
Evaluation evaluate(const QString& expression, const QList<QList<QStringList>>& tables);
// Tables written in the lines (consecutive lines starting with "|").
QList<QList<QStringList>> tablesIn(const QStringList& lines);
// The first number of an option's text ("46.1%" → 46.1, "1,250 人" → 1250).
std::optional<double> optionValue(const QString& option);

// Adds the warnings (and the errors of 核算： lines) of the compiled bank.
void lint(const CompiledBank& bank, Diagnostics& diagnostics);

// One line per topic: questions, answer letters, longest-option share,
// average stem length, caption.
QString statisticsTable(const CompiledBank& bank);

// The bank for a blind solver: every question with its number, topic,
// passage or table, stem and options, without answers or explanations.
QString quiz(const CompiledBank& bank);

} // namespace banklint
