#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// The stored form of a rich document (a question, passage or explanation in
// the database fields NR and FX): a flat list of items, each continuing the
// paragraph before it or starting a new one. Inserting a stored document adds
// exactly items().size() items to a sheet. Format: docs/stored-document.md.

// Text style numbers of the sheets' style sheet.
enum class TextStyle : quint8 { Normal = 0, Heading = 1, Subheading = 2, Keywords = 3, Jump1 = 4, Jump2 = 5 };
inline constexpr int TextStyleCount = 6;

// Paragraph style numbers of the sheets' style sheet.
enum class ParagraphStyle : quint8 { Normal = 0, Centered = 1 };
inline constexpr int ParagraphStyleCount = 2;

enum class RuleStyle : quint8 { Solid = 0, Dotted = 1 };

struct StoredItem
{
    enum class Kind : quint8 { Text = 1, Rule = 2, Picture = 3 };

    Kind kind = Kind::Text;
    bool newParagraph = true;
    ParagraphStyle paragraphStyle = ParagraphStyle::Normal;

    // Text: GBK bytes in one text style.
    TextStyle textStyle = TextStyle::Normal;
    QByteArray text;

    // Rule: width in pixels, line style, colour 0xAARRGGBB; alpha 0 stands
    // for the system window colour.
    quint8 ruleWidth = 1;
    RuleStyle ruleStyle = RuleStyle::Solid;
    quint32 ruleColor = 0;

    // Picture: PNG bytes.
    QByteArray png;

    static StoredItem textRun(QByteArray gbk, TextStyle style, bool startsParagraph,
                              ParagraphStyle paragraph = ParagraphStyle::Normal);
    static StoredItem rule(quint8 width, RuleStyle style, quint32 color, bool startsParagraph = true);
    static StoredItem picture(QByteArray pngBytes, bool startsParagraph = true,
                              ParagraphStyle paragraph = ParagraphStyle::Normal);

    friend bool operator==(const StoredItem&, const StoredItem&) = default;
};

struct StoredDocument
{
    QList<StoredItem> items;
    friend bool operator==(const StoredDocument&, const StoredDocument&) = default;
};

// Serialises a document into the current format version.
QByteArray writeStoredDocument(const StoredDocument& document);

// Reads a stored document defensively: every count and length is checked
// against the bytes that remain, nothing is allocated from a number read
// before that check, and any fault gives an error message instead of a result.
class StoredDocumentReader
{
public:
    // Upper bounds that no document of ours comes near.
    static constexpr qsizetype MaxItems = 100000;
    static constexpr qsizetype MaxPictureBytes = 16 * 1024 * 1024;

    std::optional<StoredDocument> read(QByteArrayView bytes);
    const QString& errorString() const { return m_error; }

private:
    QString m_error;
};
