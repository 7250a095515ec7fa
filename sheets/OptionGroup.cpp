#include "sheets/OptionGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Where the options start inside the group, and the gap after each letter.
constexpr int OptionsLeft = 46;
constexpr int OptionsTop = 6;
constexpr int ColumnGap = 12;
// The clear button starts here.
constexpr int OptionsRight = 206;
} // namespace

TOptionGroup::TOptionGroup(QWidget* parent)
    : QFrame(parent)
    , TmStringList(new QStringList)
    , m_buttons(new QButtonGroup(this))
{
    setFrameShape(QFrame::NoFrame);
    QFont font(u"Times New Roman"_s);
    font.setPointSize(12);
    setFont(font);
    // A column is as wide as its radio button needs for mark and letter, plus
    // a gap; the gap shrinks if a large font would push "D" into the clear button.
    QList<QRadioButton*> radios;
    QList<int> widths;
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(itemText(i), this);
        radio->setObjectName(u"Option"_s + itemText(i));
        const int w = radio->sizeHint().width();
        radios.append(radio);
        widths.append(w);
        total += w;
        m_buttons->addButton(radio, i);
    }
    const int gap = std::clamp((OptionsRight - OptionsLeft - total) / 4, 2, ColumnGap);
    int x = OptionsLeft;
    for (int i = 0; i < 4; ++i) {
        radios[i]->setGeometry(x, OptionsTop, widths[i], radios[i]->sizeHint().height());
        x += widths[i] + gap;
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &TOptionGroup::optionClicked);
}

TOptionGroup::~TOptionGroup()
{
    delete TmStringList;
    TmStringList = nullptr;
}

QString TOptionGroup::itemText(int index)
{
    static const QString letters[] = {u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    return (index >= 0 && index < 4) ? letters[index] : QString();
}

int TOptionGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TOptionGroup::setItemIndex(int index)
{
    if (index >= 0 && index < 4) {
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied: lift exclusivity for the clear.
    m_buttons->setExclusive(false);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}

QRadioButton* TOptionGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

void TOptionGroup::setHint(const QString& hint)
{
    m_hint = hint;
    applyHint();
}

void TOptionGroup::setShowHint(bool show)
{
    m_showHint = show;
    applyHint();
}

void TOptionGroup::applyHint()
{
    const QString tip = m_showHint ? m_hint : QString();
    setToolTip(tip);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setToolTip(tip);
}
