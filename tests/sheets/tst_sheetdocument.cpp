/*
 * Exercises SheetDocument as a list of items (text runs, rules, controls, pictures): appending,
 * inserting a StoredDocument at the selection, inserting controls, deleting, clearing, read-only
 * refusal and nested update batching. Each test builds a document, edits it through the public
 * calls and checks the result through itemCount, endOffset, caret or the string made by shape.
 * storedText builds the content to insert from (text, paragraph-start) pairs. shape writes each
 * item as '+' or '-' followed by its decoded text, the word rule or pic, or the control's object
 * name. The insertions in these tests follow a setSelection call that sets where content goes.
 */
#include "sheets/SheetDocument.h"

#include "common/Gbk.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Kind = SheetDocument::ItemKind;

namespace {

// Builds a StoredDocument of Normal-style text runs, one per pair; the bool becomes the run's
// newParagraph flag, so {"stem", true} asks for a paragraph start and {"X", false} continues the
// current paragraph.
StoredDocument storedText(std::initializer_list<std::pair<const char*, bool>> runs)
{
    StoredDocument doc;
    for (const auto& [text, newParagraph] : runs)
        doc.items.append(StoredItem::textRun(QByteArray(text), TextStyle::Normal, newParagraph));
    return doc;
}

// A compact picture of the document: kind letter, '+' for a paragraph start.
QString shape(const SheetDocument& doc)
{
    QString out;
    // Items are separated by one space, so a text run that ends in a space shows two spaces before
    // the next item, as in "+1.  -stem".
    for (int i = 0; i < doc.itemCount(); ++i) {
        const auto& item = doc.item(i);
        if (!out.isEmpty())
            out += u' ';
        out += item.newParagraph ? u'+' : u'-';
        switch (item.kind) {
        // Text is kept GBK-encoded in the item and decoded here, so the expected shapes can be
        // written as ordinary literals.
        case Kind::Text: out += xc::gbk::decode(item.text); break;
        case Kind::Rule: out += u"rule"_s; break;
        // A control whose widget has already been destroyed shows as (gone) rather than being
        // dereferenced.
        case Kind::Control: out += item.control ? item.control->objectName() : u"(gone)"_s; break;
        case Kind::Picture: out += u"pic"_s; break;
        }
    }
    return out;
}

} // namespace

class TestSheetDocument : public QObject
{
    Q_OBJECT

private slots:
    void appendsOneItemPerCall()
    {
        SheetDocument doc;
        doc.appendRule(1, RuleStyle::Solid, 0);
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        QCOMPARE(doc.itemCount(), 2);
        // endOffset of the text "1. " is its three bytes, while a rule's end offset is 1: a rule
        // takes a single position.
        QCOMPARE(doc.endOffset(1), 3);
        QCOMPARE(doc.endOffset(0), 1);
        // Both append calls start a paragraph, hence the two '+' marks.
        QCOMPARE(shape(doc), u"+rule +1. "_s);
    }

    void storedContentContinuesTheNumberParagraph()
    {
        SheetDocument doc;
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        // A collapsed selection at the end of the number run, which is where the stored content
        // goes.
        doc.setSelection(0, doc.endOffset(0), 0, doc.endOffset(0));
        const int before = doc.itemCount();
        QVERIFY(doc.insertStoredDocument(storedText({{"stem", true}, {"A. x", true}, {"B. y", true}})));
        QCOMPARE(doc.itemCount() - before, 3);
        // The first stored run gives up its paragraph start and continues the "1. " paragraph
        // ("-stem"); the later runs keep theirs.
        QCOMPARE(shape(doc), u"+1.  -stem +A. x +B. y"_s);
        // The caret follows the inserted content, ready for the option group.
        QCOMPARE(doc.caret(), (SheetDocument::Caret{3, 4}));
        auto* group = new QWidget;
        QVERIFY(doc.insertControl(u"Radio10"_s, group, SheetDocument::VAlign::Baseline));
        // The control joins the "B. y" paragraph because the caret was left at item 3, offset 4,
        // the end of that four-byte run.
        QCOMPARE(shape(doc), u"+1.  -stem +A. x +B. y -Radio10"_s);
    }

    void explanationInsertedBeforeTheGroupAndRemovedRestoresTheDocument()
    {
        SheetDocument doc;
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        doc.setSelection(0, 3, 0, 3);
        doc.insertStoredDocument(storedText({{"stem", true}, {"D. z", true}}));
        doc.insertControl(u"Radio10"_s, new QWidget, SheetDocument::VAlign::Baseline);
        doc.appendRule(2, RuleStyle::Dotted, 0xFF0000FF);
        // The shape before the explanation goes in, compared again once it is deleted.
        const QString original = shape(doc);

        // The Radio10 control is item 3: 0 is "1. ", 1 "stem", 2 "D. z", 3 the control, 4 the
        // rule.
        const int group = 3;
        doc.setSelection(group, 0, group, 0);
        // Inserting at offset 0 of the control item puts both runs before it, shifting the control
        // to 5 and the rule to 6.
        QVERIFY(doc.insertStoredDocument(storedText({{"why", true}, {"because", true}})));
        QCOMPARE(doc.itemCount(), 7);
        QCOMPARE(doc.item(5).kind, Kind::Control);
        QCOMPARE(doc.item(6).kind, Kind::Rule);
        // Again the first inserted run loses its paragraph start and continues the "D. z"
        // paragraph as "-why".
        QCOMPARE(shape(doc), u"+1.  -stem +D. z -why +because -Radio10 +rule"_s);

        // Removes the two inserted runs at indexes 3 and 4, leaving the five original items.
        doc.deleteItems(group, 2);
        QCOMPARE(shape(doc), original);
    }

    void caretInsideTextSplitsTheRun()
    {
        SheetDocument doc;
        doc.appendParagraph("abcdef", TextStyle::Heading, ParagraphStyle::Normal);
        doc.setSelection(0, 2, 0, 2);
        // Offset 2 of "abcdef" splits the run into "ab" and "cdef" around the inserted X; the tail
        // at index 2 keeps the Heading style of the run it came from.
        QVERIFY(doc.insertStoredDocument(storedText({{"X", false}})));
        QCOMPARE(shape(doc), u"+ab -X -cdef"_s);
        QCOMPARE(doc.item(2).textStyle, TextStyle::Heading);
    }

    void emptyParagraphIsContinuedByThePassage()
    {
        SheetDocument doc;
        doc.appendParagraph(QByteArray(), TextStyle::Normal, ParagraphStyle::Normal);
        doc.setSelection(0, doc.endOffset(0), 0, doc.endOffset(0));
        doc.insertStoredDocument(storedText({{"title", true}, {"body", true}}));
        // The first stored run continues the empty paragraph rather than leaving it empty and
        // opening another, giving "+ -title".
        QCOMPARE(shape(doc), u"+ -title +body"_s);
    }

    void readOnlyRefusesEditingSteps()
    {
        SheetDocument doc;
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        doc.setReadOnly(true);
        doc.setSelection(0, 3, 0, 3);
        // In read-only mode both insert calls return false and the document keeps its single item.
        QVERIFY(!doc.insertStoredDocument(storedText({{"x", true}})));
        QWidget control;
        QVERIFY(!doc.insertControl(u"Radio10"_s, &control, SheetDocument::VAlign::Baseline));
        QCOMPARE(doc.itemCount(), 1);
    }

    void deletingAndClearingDestroyControlsAtOnce()
    {
        // form is the parent of both widgets, so findChild on it shows whether a deleted control's
        // widget is gone.
        QWidget form;
        SheetDocument doc;
        QPointer<QWidget> first = new QWidget(&form);
        QPointer<QWidget> second = new QWidget(&form);
        doc.insertControl(u"Radio10"_s, first, SheetDocument::VAlign::Baseline);
        doc.insertControl(u"Radio11"_s, second, SheetDocument::VAlign::Baseline);
        QVERIFY(form.findChild<QWidget*>(u"Radio10"_s));

        // Deleting the control item destroys its widget at once, not later from the event loop:
        // the QPointer is null straight after the call.
        doc.deleteItems(0, 1);
        QVERIFY(first.isNull());
        QVERIFY(!form.findChild<QWidget*>(u"Radio10"_s));
        QCOMPARE(doc.item(0).control.data(), second.data());

        // clear() destroys every remaining control's widget the same way.
        doc.clear();
        QVERIFY(second.isNull());
        QCOMPARE(doc.itemCount(), 0);
    }

    void deleteClampsToTheDocument()
    {
        SheetDocument doc;
        doc.appendRule(1, RuleStyle::Solid, 0);
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        // A count running past the end is clamped: only the one item from index 1 on is removed.
        doc.deleteItems(1, 10);
        QCOMPARE(doc.itemCount(), 1);
        // A start beyond the end and a zero count both leave the document unchanged.
        doc.deleteItems(5, 1);
        doc.deleteItems(0, 0);
        QCOMPARE(doc.itemCount(), 1);
    }

    void removingTheFirstRuleLeavesAParagraphStartFirst()
    {
        SheetDocument doc;
        doc.appendRule(1, RuleStyle::Solid, 0);
        doc.appendParagraph("1. ", TextStyle::Normal, ParagraphStyle::Normal);
        doc.deleteItems(0, 1);
        // With the leading rule gone, the text item that is now first still starts a paragraph.
        QCOMPARE(shape(doc), u"+1. "_s);
    }

    void updatesNestAndTheLastEndFormats()
    {
        SheetDocument doc;
        // Counts formatRequested emissions to see when formatting actually happens.
        QSignalSpy formats(&doc, &SheetDocument::formatRequested);
        doc.beginUpdate();
        doc.beginUpdate();
        doc.format();
        doc.endUpdate();
        // Inside the outer update neither format() nor the inner endUpdate emits anything.
        QCOMPARE(formats.count(), 0);
        doc.endUpdate();
        // The outermost endUpdate emits a single formatRequested.
        QCOMPARE(formats.count(), 1);
        doc.endUpdate(); // unbalanced: ignored
        QCOMPARE(formats.count(), 1);
        doc.format();
        // Outside any update, format() emits at once.
        QCOMPARE(formats.count(), 2);
    }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestSheetDocument)
#include "tst_sheetdocument.moc"
