#pragma once

#include "sheets/SheetDocument.h"
#include "sheets/SheetStyles.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <memory>
#include <vector>

// Shows a SheetDocument: consecutive text items of a paragraph are laid out
// as one wrapped block in their styles, an embedded control or picture sits
// on a line of its own, a rule spans the width. Text is drawn from cached
// layouts; only the embedded controls are real child widgets. A layout pass
// reuses the layout of every block whose items did not change, so showing or
// hiding one explanation costs about one block's layout.
class DocumentView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    SheetDocument& document() { return m_document; }
    const SheetDocument& document() const { return m_document; }

    void setMargins(int left, int top, int right, int bottom);
    QMargins documentMargins() const { return m_margins; }

    // Scroll position in pixels from the top (0 is the top).
    void setVScrollPos(int pixels);
    int vScrollPos() const;
    // Brings an item to the top of the view (as far as the scroll range allows).
    void scrollToItem(int item);
    // Top of an item in document coordinates, after a layout; -1 if none.
    int itemTop(int item);
    // Height of the laid-out document.
    int documentHeight();

    // Lays out what changed now instead of at the next paint.
    void ensureLayout();
    // How many text blocks the last layout pass had to lay out anew.
    int lastRelayoutCount() const { return m_lastRelayoutCount; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Block
    {
        int firstItem = 0;
        int lastItem = 0;
        SheetDocument::ItemKind kind = SheetDocument::ItemKind::Text;
        int y = 0;
        int height = 0;
        int contentTop = 0; // text or object starts this far below y
        bool topBorder = false;
        ParagraphStyle paragraphStyle = ParagraphStyle::Normal;
        std::shared_ptr<QTextLayout> layout;
        std::shared_ptr<QImage> picture;
        QList<int> itemOffsets; // start of each item's text within the block
    };

    struct CachedText
    {
        std::vector<quint64> ids;
        int width = 0;
        std::shared_ptr<QTextLayout> layout;
        int height = 0;
    };

    void onItemsChanged(int first);
    void onFormatRequested();
    void onControlInserted(QWidget* control);
    void relayout();
    void layoutText(Block& block, int width, QHash<quint64, CachedText>& nextCache);
    void placeControls();
    void updateScrollRange();
    int contentWidth() const;
    QColor ruleColor(quint32 argb) const;

    SheetDocument m_document;
    QMargins m_margins{5, 5, 5, 5};
    std::vector<Block> m_blocks;
    QHash<quint64, CachedText> m_textCache; // keyed by a block's first item id
    QHash<quint64, std::shared_ptr<QImage>> m_pictureCache;
    bool m_dirty = true;
    int m_height = 0;
    int m_lastRelayoutCount = 0;
};
