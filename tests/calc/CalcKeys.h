#pragma once

#include "calc/Calculator.h"

#include <QStringView>

// Presses calculator keys written as one character each: digits, + - * / ( ) .
// % ‰, '=' for "=", B backspace, C clear, and the formats P (percentage),
// M (permillage), T (two decimals), H (three decimals). {text} stands for
// text typed or pasted into the entry box, replacing what it held.
inline void pressKeys(xc::Calculator& calculator, QStringView keys)
{
    using Op = xc::Calculator::Operator;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar key = keys.at(i);
        if (key == u'{') {
            const qsizetype end = keys.indexOf(u'}', i);
            calculator.setEntry(keys.mid(i + 1, end - i - 1).toString());
            i = end;
            continue;
        }
        switch (key.unicode()) {
        case u'+': calculator.operatorKey(Op::Plus); break;
        case u'-': calculator.operatorKey(Op::Minus); break;
        case u'*': calculator.operatorKey(Op::Times); break;
        case u'/': calculator.operatorKey(Op::Divide); break;
        case u'(': calculator.openParenthesisKey(); break;
        case u')': calculator.closeParenthesisKey(); break;
        case u'.': calculator.pointKey(); break;
        case u'%': calculator.percentKey(); break;
        case u'‰': calculator.permilleKey(); break;
        case u'=': calculator.evaluateKey(); break;
        case u'B': calculator.backspaceKey(); break;
        case u'C': calculator.clearKey(); break;
        case u'P': calculator.applyFormat(0); break;
        case u'M': calculator.applyFormat(1); break;
        case u'T': calculator.applyFormat(2); break;
        case u'H': calculator.applyFormat(3); break;
        default:
            Q_ASSERT(key.isDigit());
            calculator.digitKey(key.digitValue());
        }
    }
}
