#pragma once

#include <QColor>
#include <QImage>
#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <future>

// A fixed block of rich text inside the contents margins, wrapped to the
// widget's width. Its height is set by the owner: the text is laid out once
// per width, never to answer a size question. A word-wrapped rich-text QLabel
// lays its document out anew for each width its layout tries (a dozen times
// while the window first appears), shaping the whole text every time.
class InstructionView : public QWidget
{
    Q_OBJECT

public:
    explicit InstructionView(QWidget* parent = nullptr);
    ~InstructionView() override;

    void setHtml(const QString& html);
    QString toPlainText() const;
    // How many times the text was laid out here.
    int layoutCount() const { return m_layoutCount; }

    // For the window's first frame: the job that lays out and paints the text
    // for the present size over a backdrop (what lies beneath the contents
    // area, opaque, at the device pixel ratio), to run on any thread. The
    // first paint waits for it and copies its picture if it was painted for
    // the view as it is then and `stillBeneath` says the backdrop is still
    // what lies beneath; otherwise, or if the job is dropped unrun, the view
    // lays its text out itself.
    std::function<void(const QImage& backdrop)> preparePicture(std::function<bool()> stillBeneath);
    // Whether the last paint copied the prepared picture.
    bool paintedPrepared() const { return m_paintedPrepared; }

    // Whether text on this screen is anti-aliased in grey levels, as a
    // picture painted off the GUI thread is (Qt gives sub-pixel colours to
    // widgets alone): seen in a probe widget rendered with `font`, once.
    static bool screenTextIsGrey(const QFont& font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What the picture depends on.
    struct Look
    {
        QString html;
        QString font; // QFont::toString(): the picture's thread builds its own font
        QColor colour;
        QSize size;
        qreal ratio = 1.0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;
    static QImage paintPicture(const Look& look, QImage backdrop);
    void takePicture();
    QTextDocument& document() const;
    void layOut();

    QString m_html;
    // Filled at first use: never while the prepared picture serves.
    mutable QTextDocument m_document;
    mutable bool m_documentCurrent = false;
    int m_laidOutWidth = -1;
    int m_layoutCount = 0;

    std::future<QImage> m_prepared;
    Look m_preparedLook;
    std::function<bool()> m_stillBeneath;
    QImage m_picture; // the prepared picture while it shows what the view would paint
    bool m_paintedPrepared = false;
};
