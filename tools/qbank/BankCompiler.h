#pragma once

#include "store/QuestionDatabase.h"
#include "store/StoredDocument.h"
#include "tools/qbank/Diagnostics.h"
#include "tools/qbank/FigurePicture.h"

#include <QByteArrayList>
#include <QDir>
#include <QList>
#include <QString>

// Compiles the bank's source (docs/bank-format.md) into the records of the
// question database and the outline of the topic tree, reporting every
// problem with its file and line. Table markup is drawn into pictures, so a
// QGuiApplication must exist.

// A node of the topic outline, ready to become a node of the tree files.
struct OutlineNode
{
    enum class Kind { Group, Objective, Reading };

    Kind kind = Kind::Group;
    QByteArray caption;       // GBK
    QByteArray passageKey;    // a reading topic's passage in ydtTG
    QByteArrayList numbers;   // the topic's questions, in the order of its file
    int imageIndex = 0;       // pictures of the image list il2 (docs/tree-pictures.md)
    int selectedIndex = 0;
    QList<OutlineNode> children;

    QString file; // where the node was written, for messages
    int line = 0;
};

// Picture roles of the tree image list il2.
namespace treepictures {
inline constexpr int Group = 0;
inline constexpr int GroupSelected = 1;
inline constexpr int Objective = 2;
inline constexpr int ObjectiveSelected = 3;
inline constexpr int Reading = 4;
inline constexpr int ReadingSelected = 5;
inline constexpr int ReadingOpened = 33;
} // namespace treepictures

// A question as its author wrote it: what the lint, the statistics and the
// export for a blind solver read. Lines keep their markup.
struct SourceQuestion
{
    QString number;
    int line = 0;
    QStringList stem;
    QStringList options; // the text after "A." .. "D."
    QString answer;      // "A" .. "D" when valid
    QStringList explanation;
    QString recompute;   // the 核算： expression, empty when the item has none
    int recomputeLine = 0;
};

struct SourceTopic
{
    QString caption;
    QString part;  // the examination part it lies under
    QString path;  // the file inside the bank, as topics.txt names it
    QString file;  // the file as messages name it
    bool reading = false;
    QString passageKey;
    QStringList passage; // a reading topic's passage lines
    QList<SourceQuestion> questions;
};

struct CompiledBank
{
    QList<OutlineNode> outline;
    QuestionDatabaseContent content;
    QList<SourceTopic> topics; // in the order of topics.txt
};

// The caption of the explanation's first paragraph.
inline constexpr char16_t ExplanationHeading[] = u"【解析】";

// Parts of the examination, in the order of the top level and of the first
// digit of question numbers.
const QStringList& examinationParts();

// Compiles the bank in `bankDir`. Problems name files as `bankDir` joined
// with the path inside the bank, as the user typed it. The result is complete
// only when `diagnostics` holds no error.
CompiledBank compileBank(const QString& bankDir, Diagnostics& diagnostics);

// A line of a source file with its 1-based number.
struct SourceLine
{
    int number = 0;
    QString text; // without the spaces around it
    int indent = 0; // leading spaces, a tab counting as two
    bool tabIndent = false;
};

// Turns lines of markup into stored-document items: one paragraph per
// non-empty line, headings, centred lines, keyword runs, pictures, tables.
class MarkupCompiler
{
public:
    MarkupCompiler(QDir bankDir, Diagnostics& diagnostics)
        : m_bankDir(std::move(bankDir)), m_diagnostics(diagnostics)
    {
    }

    void append(StoredDocument& document, const QString& file, const QList<SourceLine>& lines);
    // One paragraph of text with keyword runs.
    void appendParagraph(StoredDocument& document, const QString& file, const SourceLine& line, const QString& text,
                         TextStyle style, ParagraphStyle paragraph);
    // GBK bytes of the text, or an error naming the characters GBK lacks.
    QByteArray encode(const QString& file, int line, const QString& text);

private:
    void appendTable(StoredDocument& document, const QString& file, const QList<SourceLine>& lines);
    void appendPicture(StoredDocument& document, const QString& file, const SourceLine& line, const QString& path);
    void appendFigure(StoredDocument& document, const QString& file, const SourceLine& start,
                      const QList<SourceLine>& lines, bool options, figurepicture::Definitions& definitions);

    QDir m_bankDir;
    Diagnostics& m_diagnostics;
};
