#include "sheets/InstructionView.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

InstructionView::InstructionView(QWidget* parent)
    : QWidget(parent)
{
    // Like a label's text: no frame of its own around the document.
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
}

void InstructionView::setHtml(const QString& html)
{
    m_document.setDefaultFont(font());
    m_document.setHtml(html);
    m_laidOutWidth = -1;
    update();
}

QSize InstructionView::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

QSize InstructionView::minimumSizeHint() const
{
    return sizeHint();
}

void InstructionView::layOut()
{
    const int width = std::max(0, contentsRect().width());
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_document.setTextWidth(width);
    ++m_layoutCount;
}

void InstructionView::paintEvent(QPaintEvent* event)
{
    layOut();
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(event->rect().translated(-area.topLeft())).intersected(QRectF(0, 0, area.width(), area.height()));
    painter.setClipRect(context.clip);
    m_document.documentLayout()->draw(&painter, context);
}

void InstructionView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        m_laidOutWidth = -1;
        update();
    }
}
