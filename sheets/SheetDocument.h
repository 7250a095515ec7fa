#pragma once

#include "store/StoredDocument.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// The document behind a question sheet: a sequence of items addressed by a
// zero-based index. An item is a text run in one text style, a horizontal
// rule, an embedded control or a picture; each either continues the paragraph
// of the item before it or begins a new one. The sheets compute item indexes
// by arithmetic, so every operation adds and removes exactly the items it
// says, and nothing merges or splits items behind their back.
//
// The document owns its embedded controls: deleting their items or clearing
// the document destroys them at once, which frees their object names for the
// next build.
class SheetDocument : public QObject
{
    Q_OBJECT

public:
    enum class ItemKind { Text, Rule, Control, Picture };
    enum class VAlign { Baseline, Top, Middle, Bottom };

    struct Item
    {
        // Changes whenever the item's content changes, so a view can keep
        // layouts of unchanged items across edits.
        quint64 id = 0;
        ItemKind kind = ItemKind::Text;
        bool newParagraph = true;
        ParagraphStyle paragraphStyle = ParagraphStyle::Normal;
        // Text
        TextStyle textStyle = TextStyle::Normal;
        QByteArray text; // GBK
        QString shownText; // decoded once, for layout and painting
        // Rule: colour 0xAARRGGBB, alpha 0 meaning the system window colour.
        int ruleWidth = 1;
        RuleStyle ruleStyle = RuleStyle::Solid;
        quint32 ruleColor = 0;
        // Control
        QPointer<QWidget> control;
        VAlign align = VAlign::Baseline;
        // Picture
        QByteArray png;
    };

    // A caret position: before the character `offset` of item `item`. For a
    // text item offsets run from 0 to its length; any other item has 0
    // (before it) and 1 (after it).
    struct Caret
    {
        int item = 0;
        int offset = 0;
        friend bool operator==(const Caret&, const Caret&) = default;
    };

    explicit SheetDocument(QObject* parent = nullptr);
    ~SheetDocument() override;

    // Removes every item and destroys the embedded controls.
    void clear();
    // The user never edits a sheet, so no undo history is kept; the
    // operation exists so callers state where history would be dropped.
    void clearUndo() {}
    // Lays the document out again after changes (the view listens).
    void format();
    // Nested; the last endUpdate formats and repaints.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    void appendRule(int width, RuleStyle style, quint32 color);
    void appendParagraph(const QByteArray& gbkText, TextStyle textStyle, ParagraphStyle paragraphStyle);

    int itemCount() const { return int(m_items.size()); }
    const Item& item(int index) const { return *m_items.at(size_t(index)); }
    // The caret offset just after the last character of an item.
    int endOffset(int index) const;

    // With start equal to end, places the caret there.
    void setSelection(int startItem, int startOffset, int endItem, int endOffset);
    Caret caret() const { return m_caret; }

    // Inserts a stored document at the caret as an editing step: refused
    // (false) while read-only. Its first item continues the caret's
    // paragraph; the caret ends after the inserted items; the item count
    // grows by the number of items inserted (plus one when the caret splits a
    // text item in two).
    bool insertStoredDocument(const StoredDocument& document);
    // Inserts a control as one item at the caret; the document becomes its
    // owner and the view its parent. Refused (false) while read-only.
    bool insertControl(const QString& name, QWidget* control, VAlign align);
    // Removes items without undo and destroys their controls at once.
    void deleteItems(int first, int count);

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Index of the item holding this control, or -1.
    int indexOfControl(const QWidget* control) const;

signals:
    // Items from `first` on may have changed: the view lays them out again
    // at the next format.
    void itemsChanged(int first);
    // A format or the last endUpdate asks the view to lay out and repaint.
    void formatRequested();
    // A control item was inserted; the view parents and shows it.
    void controlInserted(QWidget* control);

private:
    using ItemPtr = std::unique_ptr<Item>;

    // Where an insertion at the caret goes, splitting a text item when the
    // caret lies inside it. Returns the index of the first inserted item.
    int prepareInsertAt(const Caret& caret);
    void insertItems(int at, std::vector<ItemPtr> items);
    static void destroyControl(Item& item);
    static std::unique_ptr<Item> newItem(ItemKind kind);

    std::vector<ItemPtr> m_items;
    Caret m_caret;
    int m_updateDepth = 0;
    bool m_readOnly = false;
};
