#pragma once

#include <QTextDocument>
#include <QWidget>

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

    void setHtml(const QString& html);
    QString toPlainText() const { return m_document.toPlainText(); }
    // How many times the text was laid out.
    int layoutCount() const { return m_layoutCount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();

    QTextDocument m_document;
    int m_laidOutWidth = -1;
    int m_layoutCount = 0;
};
