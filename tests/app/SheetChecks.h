#pragma once

#include "common/Gbk.h"
#include "sheets/DocumentView.h"
#include "sheets/SheetController.h"

#include <QComboBox>
#include <QTest>

// Every question's items lie where the position arithmetic says, in the
// editor that holds the questions: the number text at its jump value, the
// explanation (while shown) right after the content, the option group after
// it, and the closing blue dotted rule at the end.
inline void checkSheetLayout(SheetController& sheets, const SheetDocument& doc, const QComboBox* jumps)
{
    using namespace Qt::Literals::StringLiterals;
    const ExerciseState& s = sheets.state();
    QCOMPARE(jumps->count(), s.LastQuestionIndex + 1);
    for (int k = 0; k <= s.LastQuestionIndex; ++k) {
        const int number = s.numberItem(k);
        QCOMPARE(doc.item(number).kind, SheetDocument::ItemKind::Text);
        QCOMPARE(doc.item(number).text, QByteArray::number(k + 1) + ". ");
        QCOMPARE(jumps->itemData(k).toInt(), number);
        QCOMPARE(doc.item(s.optionGroupItem(k)).control.data(), sheets.optionGroup(k));
        if (s.ExplanationItemCounts[k] > 0) {
            QCOMPARE(doc.item(s.explanationItem(k)).kind, SheetDocument::ItemKind::Rule);
            QCOMPARE(xc::gbk::decode(doc.item(s.explanationItem(k) + 1).text), u"【解析】"_s);
        }
    }
    const auto& last = doc.item(doc.itemCount() - 1);
    QCOMPARE(last.kind, SheetDocument::ItemKind::Rule);
    QCOMPARE(last.ruleColor, 0xFF0000FFu);
    QCOMPARE(last.ruleStyle, RuleStyle::Dotted);
}
