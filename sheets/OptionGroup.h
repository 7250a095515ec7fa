#pragma once

#include <QFrame>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// The option group of one question: four radio buttons "A" to "D" in one row
// and the fields that tie it to its question.
class TOptionGroup : public QFrame
{
    Q_OBJECT

public:
    explicit TOptionGroup(QWidget* parent = nullptr);
    ~TOptionGroup() override;

    QByteArray TmBH;             // number of the group's question
    QByteArray TmDA;             // the right answer letter
    QString TmmyDA;
    QString TmBZ = QStringLiteral("F");
    qint32 TmND = 0;             // position of the question on the sheet
    qint32 TmFS = 0;
    qint32 TmZC = 0;
    qint32 TmWZ = 0;
    qint32 TmYZCS = 0;
    QStringList* TmStringList;   // owned; freed before the frame goes

    // The chosen option: -1 for none, 0 to 3 for A to D.
    int ItemIndex() const;
    void setItemIndex(int index);
    // The text of an item: "A", "B", "C" or "D".
    static QString itemText(int index);

    // The hint (tooltip) and whether it is shown.
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    void setShowHint(bool show);
    bool showHint() const { return m_showHint; }

    QRadioButton* button(int index) const;

signals:
    // The user chose an option (also when choosing the same one again).
    void optionClicked(int index);

private:
    void applyHint();

    QButtonGroup* m_buttons;
    QString m_hint;
    bool m_showHint = false;
};
