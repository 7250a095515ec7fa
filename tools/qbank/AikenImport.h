#pragma once

#include "tools/qbank/Diagnostics.h"

#include <QString>

// Reads questions in Moodle's "Aiken" plain-text format:
//
//   Which city is the capital of France?
//   A. Berlin
//   B) Paris
//   C. Rome
//   D. Madrid
//   ANSWER: B
//
// and writes them in the bank's objective format (docs/bank-format.md),
// numbered from `firstNumber` on. Aiken has no explanations, so each question
// gets an empty "解析：" for the author to fill in (qbank check reports the
// ones still empty). Questions need exactly the four options A to D.
QString importAiken(const QString& text, const QString& firstNumber, const QString& file, Diagnostics& diagnostics);
