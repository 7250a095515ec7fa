#pragma once

#include "store/StoredDocument.h"

#include <QColor>
#include <QFont>
#include <QString>

// The style sheet of the sheet editors: text styles by number and paragraph
// styles by number, as the stored documents and the builders refer to them.
struct SheetTextStyle
{
    QString name;
    QFont font;
    QColor color;
    bool underline = false;
};

struct SheetParagraphStyle
{
    QString name;
    Qt::Alignment alignment = Qt::AlignLeft;
    int lineSpacingPercent = 100;
    // A double line across the top of the paragraph. Consecutive paragraphs
    // of a bordered style share one border, as joined borders do, so the line
    // marks where a run of such paragraphs begins (every question's number).
    bool doubleTopBorder = false;
    QColor borderColor;
};

class SheetStyleSheet
{
public:
    // The style sheet "RVStyle1".
    static const SheetStyleSheet& standard();

    const SheetTextStyle& text(TextStyle style) const;
    const SheetParagraphStyle& paragraph(ParagraphStyle style) const;
    QColor background() const { return Qt::white; }

private:
    SheetStyleSheet();
    SheetTextStyle m_text[TextStyleCount];
    SheetParagraphStyle m_paragraph[ParagraphStyleCount];
};
