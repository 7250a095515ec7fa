/*
 * Tests DocumentView and the SheetDocument it shows. Questions are built the way the sheets build
 * them, then the checks cover where embedded controls land, how much is laid out again when an
 * explanation is inserted or removed, how scrolling moves controls, and whether pictures and rules
 * are painted. Positions are read only after layout has run: after endUpdate, after format(), or
 * after ensureLayout.
 */
#include "sheets/DocumentView.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

StoredDocument paragraphs(int count, const char* prefix)
{
    StoredDocument doc;
    for (int i = 0; i < count; ++i)
        doc.items.append(StoredItem::textRun(QByteArray(prefix) + QByteArray::number(i), TextStyle::Normal, true));
    return doc;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds questions the way the sheets do: rule, number, content, group.
void buildQuestions(SheetDocument& doc, int questions)
{
    // Batches every change between beginUpdate and endUpdate. Each question adds a rule, a number
    // paragraph, five paragraphs inserted at the caret placed at that paragraph's end, and then a
    // 528 by 34 widget named "Radio1" plus the question index. The first question's leading rule
    // is deleted at the end, so item 0 is the number text.
    doc.beginUpdate();
    for (int n = 0; n < questions; ++n) {
        doc.appendRule(1, RuleStyle::Solid, 0);
        doc.appendParagraph(QByteArray::number(n + 1) + ". ", TextStyle::Normal, ParagraphStyle::Normal);
        const int last = doc.itemCount() - 1;
        doc.setSelection(last, doc.endOffset(last), last, doc.endOffset(last));
        doc.insertStoredDocument(paragraphs(5, "line "));
        // The tests later find this widget among the viewport's children by its name.
        auto* group = new QWidget;
        group->resize(528, 34);
        doc.insertControl(u"Radio1%1"_s.arg(n), group, SheetDocument::VAlign::Baseline);
    }
    doc.appendRule(2, RuleStyle::Dotted, 0xFF0000FF);
    // Removes one item at index 0, the leading rule of question 0.
    doc.deleteItems(0, 1);
    doc.endUpdate();
}

} // namespace

class TestDocumentView : public QObject
{
    Q_OBJECT

private slots:
    void controlsStackInDocumentOrder()
    {
        DocumentView view;
        view.resize(660, 400);
        view.show();
        buildQuestions(view.document(), 3);
        view.ensureLayout();

        QWidget* previous = nullptr;
        for (int n = 0; n < 3; ++n) {
            auto* group = view.viewport()->findChild<QWidget*>(u"Radio1%1"_s.arg(n));
            QVERIFY(group);
            QVERIFY(group->isVisible());
            // Each group must start strictly below the bottom edge of the group before it.
            if (previous)
                QVERIFY(group->y() > previous->y() + previous->height());
            previous = group;
        }
        // The first item is the number text, at the top margin.
        QCOMPARE(view.itemTop(0), view.documentMargins().top());
    }

    void showingAnExplanationRelaysOnlyWhatChanged()
    {
        DocumentView view;
        view.resize(660, 400);
        view.show();
        buildQuestions(view.document(), 20);
        view.ensureLayout();
        // The names are "Radio1" followed by the question index, so Radio12 belongs to question 2
        // and Radio15 to question 5.
        auto* group = view.viewport()->findChild<QWidget*>(u"Radio12"_s);
        auto* later = view.viewport()->findChild<QWidget*>(u"Radio15"_s);
        const int groupTop = view.itemTop(view.document().indexOfControl(group));
        const int laterTop = view.itemTop(view.document().indexOfControl(later));
        const int height = view.documentHeight();

        SheetDocument& doc = view.document();
        const int at = doc.indexOfControl(group);
        // A caret at offset 0 of the group item puts the three new paragraphs before the group, so
        // the group moves down and every later item moves by exactly the growth in height.
        doc.setSelection(at, 0, at, 0);
        doc.insertStoredDocument(paragraphs(3, "why "));
        doc.format();
        // Only the blocks the explanation touches are laid out again: the last
        // option's paragraph, which the first line joins, and two new ones.
        QCOMPARE(view.lastRelayoutCount(), 3);
        QVERIFY(view.itemTop(doc.indexOfControl(group)) > groupTop);
        const int grown = view.documentHeight() - height;
        QVERIFY(grown > 0);
        QCOMPARE(view.itemTop(doc.indexOfControl(later)), laterTop + grown);

        // Deleting the three inserted items must restore both the height and the later item's top
        // exactly.
        doc.deleteItems(at, 3);
        doc.format();
        QCOMPARE(view.documentHeight(), height);
        QCOMPARE(view.itemTop(doc.indexOfControl(later)), laterTop);
    }

    void scrollingMovesControlsWithTheText()
    {
        DocumentView view;
        view.resize(660, 300);
        view.show();
        buildQuestions(view.document(), 10);
        auto* group = view.viewport()->findChild<QWidget*>(u"Radio16"_s);
        const int item = view.document().indexOfControl(group);
        view.scrollToItem(item);
        // scrollToItem leaves the item's top at the top margin. The control sits 2 pixels below
        // its item's top, minus the scroll position.
        QCOMPARE(view.vScrollPos(), view.itemTop(item) - view.documentMargins().top());
        QCOMPARE(group->y(), view.itemTop(item) + 2 - view.vScrollPos());
        view.setVScrollPos(0);
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QCOMPARE(group->y(), view.itemTop(item) + 2);
    }

    void drawsPicturesAndRules()
    {
        DocumentView view;
        view.resize(300, 200);
        view.show();
        QImage green(40, 20, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        StoredDocument doc;
        // The picture goes into the empty paragraph at item 0 and is read back as item 1. The rule
        // colour 0xFF0000FF is checked as pure blue somewhere in the 12 rows below the rule's top.
        doc.items = {StoredItem::picture(pngOf(green), true)};
        SheetDocument& sheet = view.document();
        sheet.appendParagraph("", TextStyle::Normal, ParagraphStyle::Normal);
        sheet.setSelection(0, 0, 0, 0);
        sheet.insertStoredDocument(doc);
        sheet.appendRule(2, RuleStyle::Solid, 0xFF0000FF);
        sheet.format();

        QImage shot(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&shot);
        const int pictureTop = view.itemTop(1);
        QCOMPARE(shot.pixelColor(view.documentMargins().left() + 5, pictureTop + 5), QColor(0, 200, 0));
        const int ruleTop = view.itemTop(sheet.itemCount() - 1);
        bool blue = false;
        for (int y = ruleTop; y < ruleTop + 12; ++y)
            blue = blue || shot.pixelColor(100, y) == QColor(0, 0, 255);
        QVERIFY(blue);
    }
};

QTEST_MAIN(TestDocumentView)
#include "tst_documentview.moc"
