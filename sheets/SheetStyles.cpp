/*
 * Builds the sheet editors' single style sheet once, on the first call to standard(), whose
 * function-local static C++ constructs exactly once. Every text style varies one 14-point body
 * font only by weight, slant, colour and underline. The lookups text() and paragraph() index
 * arrays by enum value and fall back to entry 0 for any value outside the array, so a bad number
 * from a stored document still yields a usable style.
 */
#include "sheets/SheetStyles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QFont songTi14()
{
    QFont font(u"宋体"_s);
    font.setPointSizeF(14);
    return font;
}

} // namespace

SheetStyleSheet::SheetStyleSheet()
{
    // Every style shares the body font so that emphasis never changes the
    // line height in the middle of a question.
    const QFont body = songTi14();
    QFont bold = body;
    bold.setBold(true);
    QFont italic = body;
    italic.setItalic(true);

    // Jump1 and Jump2 are the only underlined entries here; Heading and Subheading differ only in
    // shade of blue.
    m_text[int(TextStyle::Normal)] = {u"Normal text"_s, body, QColor(235, 65, 16), false};
    m_text[int(TextStyle::Heading)] = {u"Heading"_s, bold, QColor(0, 0, 255), false};
    m_text[int(TextStyle::Subheading)] = {u"Subheading"_s, bold, QColor(0, 0, 128), false};
    m_text[int(TextStyle::Keywords)] = {u"Keywords"_s, italic, QColor(128, 0, 0), false};
    m_text[int(TextStyle::Jump1)] = {u"Jump 1"_s, body, QColor(0, 128, 0), true};
    m_text[int(TextStyle::Jump2)] = {u"Jump 2"_s, body, QColor(0, 128, 0), true};

    // The border takes the colour of inactive caption text.
    m_paragraph[int(ParagraphStyle::Normal)] = {u"Paragraph Style"_s, Qt::AlignLeft, 150, true,
                                                QColor(0x43, 0x4E, 0x54)};
    // No border, so the border colour is left as an invalid QColor.
    m_paragraph[int(ParagraphStyle::Centered)] = {u"Centered"_s, Qt::AlignHCenter, 100, false, QColor()};
}

const SheetStyleSheet& SheetStyleSheet::standard()
{
    static const SheetStyleSheet sheet;
    return sheet;
}

const SheetTextStyle& SheetStyleSheet::text(TextStyle style) const
{
    const int i = int(style);
    // A value outside 0..TextStyleCount-1, e.g. -1 or TextStyleCount itself, reads entry 0 instead
    // of past the array.
    return m_text[(i >= 0 && i < TextStyleCount) ? i : 0];
}

const SheetParagraphStyle& SheetStyleSheet::paragraph(ParagraphStyle style) const
{
    const int i = int(style);
    return m_paragraph[(i >= 0 && i < ParagraphStyleCount) ? i : 0];
}
