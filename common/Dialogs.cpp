/*
 * Routes every message box through one shared pointer. dialogs() gives the installed
 * implementation, else NoDialogs, which aborts with the box's text. showMessage packs its
 * arguments into a MessageBoxRequest for whichever is current, and ScopedDialogs swaps the pointer
 * for a scope and then restores the previous one.
 */
#include "common/Dialogs.h"

#include <QtGlobal>

namespace xc {
namespace {

class NoDialogs final : public Dialogs
{
public:
    MessageResult message(const MessageBoxRequest& request) override
    {
        // qFatal ends the process, so no MessageResult is ever returned.
        qFatal("message box without a Dialogs implementation: %s", qPrintable(request.text));
    }
};

NoDialogs g_noDialogs;
Dialogs* g_current = nullptr;

} // namespace

Dialogs& dialogs()
{
    return g_current ? *g_current : static_cast<Dialogs&>(g_noDialogs);
}

void installDialogs(Dialogs* implementation)
{
    g_current = implementation;
}

MessageResult showMessage(const QString& text, const QString& caption, MessageIcon icon,
                          MessageButtons buttons, bool topMost)
{
    return dialogs().message(MessageBoxRequest{text, caption, icon, buttons, topMost});
}

ScopedDialogs::ScopedDialogs(Dialogs* implementation)
    : m_previous(g_current)
{
    g_current = implementation;
}

ScopedDialogs::~ScopedDialogs()
{
    g_current = m_previous;
}

} // namespace xc
