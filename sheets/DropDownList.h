#pragma once

#include <QComboBox>

// A drop-down list (no typing) that tells when the user opens it while it is
// empty: Qt opens no popup then and reports no pick, whether the list was
// opened by a click, F4 or Alt+Down.
class DropDownList : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        if (count() == 0) {
            emit emptyListOpened();
            return;
        }
        QComboBox::showPopup();
    }

signals:
    void emptyListOpened();
};
