#include "app/MessageBoxDialogs.h"

#include <QApplication>
#include <QMessageBox>

xc::MessageResult MessageBoxDialogs::message(const xc::MessageBoxRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case xc::MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case xc::MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case xc::MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case xc::MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case xc::MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    if (request.buttons == xc::MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (request.topMost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int pressed = box.exec();
    if (request.buttons == xc::MessageButtons::YesNo)
        return pressed == QMessageBox::Yes ? xc::MessageResult::Yes : xc::MessageResult::No;
    return xc::MessageResult::Ok;
}
