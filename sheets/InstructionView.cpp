/*
 * Shows fixed rich text that is parsed lazily into a QTextDocument and laid out only when the
 * content width changes. As an alternative for the first frame, preparePicture returns a job that
 * paints the text over a backdrop on any thread and delivers the image through a promise. The
 * first paintEvent waits on the matching future, then uses the image only if the Look it was
 * painted for still equals the view's and the stillBeneath predicate agrees. Otherwise it drops
 * the picture and paints normally. Font changes and setHtml force a fresh parse and layout.
 */
#include "sheets/InstructionView.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>
#include <exception>
#include <mutex>

namespace {

void drawDocument(QTextDocument& document, QPainter& painter, const QColor& colour, const QRectF& clip)
{
    QAbstractTextDocumentLayout::PaintContext context;
    // The text colour reaches the layout through the paint context's palette, not the painter's
    // pen.
    context.palette.setColor(QPalette::Text, colour);
    context.clip = clip;
    painter.setClipRect(clip);
    document.documentLayout()->draw(&painter, context);
}

void prepareDocument(QTextDocument& document)
{
    // Like a label's text: no frame of its own around the document.
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
}

class TextProbe : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("说明"));
    }
};

} // namespace

InstructionView::InstructionView(QWidget* parent)
    : QWidget(parent)
{
    prepareDocument(m_document);
}

InstructionView::~InstructionView() = default;

void InstructionView::takePicture()
{
    // Nothing to wait for when no job was prepared or its result was already taken, since get()
    // leaves the future invalid.
    if (!m_prepared.valid())
        return;
    try {
        // Blocks until the job has run. A job destroyed unrun breaks its promise, and that
        // exception lands in the handler below.
        m_picture = m_prepared.get();
    } catch (...) {
        m_picture = {}; // never painted
    }
}

void InstructionView::setHtml(const QString& html)
{
    m_html = html;
    m_documentCurrent = false;
    // Resetting to -1 makes the next layOut set the width even if it is unchanged.
    m_laidOutWidth = -1;
    update();
}

QString InstructionView::toPlainText() const
{
    return document().toPlainText();
}

QTextDocument& InstructionView::document() const
{
    // Parsed on first use from a const accessor, hence the mutable document and flag.
    if (!m_documentCurrent) {
        m_documentCurrent = true;
        m_document.setDefaultFont(font());
        m_document.setHtml(m_html);
    }
    return m_document;
}

QSize InstructionView::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Only the margins: the text height is set by the owner, so answering a size question never
    // lays text out.
    return {m.left() + m.right(), m.top() + m.bottom()};
}

QSize InstructionView::minimumSizeHint() const
{
    return sizeHint();
}

bool InstructionView::screenTextIsGrey(const QFont& font)
{
    // Probed once per process; the font of later calls has no effect.
    static std::once_flag probed;
    static bool grey = true;
    std::call_once(probed, [&font] {
        TextProbe probe;
        probe.setFont(font);
        probe.resize(48, 24);
        QImage image(probe.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        probe.render(&image);
        for (int y = 0; y < image.height() && grey; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel whose red, green and blue differ shows coloured sub-pixel
                // anti-aliasing.
                if (qRed(line[x]) != qGreen(line[x]) || qGreen(line[x]) != qBlue(line[x])) {
                    grey = false;
                    break;
                }
            }
        }
    });
    return grey;
}

InstructionView::Look InstructionView::look() const
{
    return {m_html, font().toString(), palette().color(foregroundRole()), contentsRect().size(),
            devicePixelRatioF()};
}

std::function<void(const QImage& backdrop)> InstructionView::preparePicture(std::function<bool()> stillBeneath)
{
    m_picture = {};
    m_preparedLook = look();
    m_stillBeneath = std::move(stillBeneath);
    auto promise = std::make_shared<std::promise<QImage>>();
    m_prepared = promise->get_future();
    // The job holds the shared promise and its own copy of the Look, so it touches no widget state
    // when run.
    return [promise, look = m_preparedLook](const QImage& backdrop) {
        try {
            promise->set_value(paintPicture(look, backdrop));
        } catch (...) {
            // A failure travels through the future; takePicture turns it into a null picture and
            // the view paints itself.
            promise->set_exception(std::current_exception());
        }
    };
}

QImage InstructionView::paintPicture(const Look& look, QImage backdrop)
{
    if (look.size.isEmpty())
        return {};
    // The backdrop must match the device size exactly: 301x100 at ratio 1.25 needs 377x125. A
    // wrong size or an alpha channel yields a null image, so the view paints itself instead.
    const QSize device(int(std::ceil(look.size.width() * look.ratio)), int(std::ceil(look.size.height() * look.ratio)));
    if (backdrop.size() != device || backdrop.hasAlphaChannel())
        return {};
    // The view's font rebuilt from its description: a copy would share with
    // the GUI thread the engine cache that painting fills in.
    QFont font{QString()};
    font.fromString(look.font);
    QTextDocument document;
    prepareDocument(document);
    document.setDefaultFont(font);
    document.setHtml(look.html);
    document.setTextWidth(look.size.width());
    // With the ratio set, the document is drawn in logical coordinates onto the device-sized
    // image.
    backdrop.setDevicePixelRatio(look.ratio);
    QPainter painter(&backdrop);
    drawDocument(document, painter, look.colour, QRectF(QPointF(0, 0), QSizeF(look.size)));
    painter.end();
    return backdrop;
}

void InstructionView::layOut()
{
    const int width = std::max(0, contentsRect().width());
    // Fetched before the width check so stale HTML is parsed even when the width is unchanged.
    QTextDocument& laidOut = document();
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    laidOut.setTextWidth(width);
    ++m_layoutCount;
}

void InstructionView::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    QPainter painter(this);
    m_paintedPrepared = false;
    takePicture();
    // The picture is used only if it exists, was made for exactly the present Look, and the
    // predicate still confirms the backdrop.
    if (!m_picture.isNull() && m_preparedLook == look() && m_stillBeneath && m_stillBeneath()) {
        painter.setClipRect(event->rect());
        painter.drawImage(area.topLeft(), m_picture);
        m_paintedPrepared = true;
        return;
    }
    // Once the view has painted itself, the picture and predicate are dropped so later paints
    // never return to a stale image.
    m_picture = {};
    m_stillBeneath = {};
    layOut();
    painter.translate(area.topLeft());
    // The exposed rectangle is moved into content coordinates and cut to the content area, so
    // nothing is drawn over the margins.
    drawDocument(m_document, painter, palette().color(foregroundRole()),
                 QRectF(event->rect().translated(-area.topLeft())).intersected(QRectF(0, 0, area.width(), area.height())));
}

void InstructionView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font changes both the parsed document's default font and its wrapping, so both are
    // redone on the next paint.
    if (event->type() == QEvent::FontChange) {
        m_documentCurrent = false;
        m_laidOutWidth = -1;
        update();
    }
}
