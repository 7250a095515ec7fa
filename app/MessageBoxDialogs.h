#pragma once

#include "common/Dialogs.h"

// Message boxes as the user sees them: QMessageBox, modal to the active window.
class MessageBoxDialogs final : public xc::Dialogs
{
public:
    xc::MessageResult message(const xc::MessageBoxRequest& request) override;
};
