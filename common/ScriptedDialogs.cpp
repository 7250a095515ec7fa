/*
 * Records each message box in the order shown and lets a hook look at it. It then answers: OK-only
 * boxes get Ok, and other boxes get the next scripted answer or else the default.
 */
#include "common/ScriptedDialogs.h"

#include <QStringList>

namespace xc {

MessageResult ScriptedDialogs::message(const MessageBoxRequest& request)
{
    m_shown.append(request);
    if (m_hook)
        m_hook(request);
    if (request.buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    return m_default;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList result;
    for (const auto& request : m_shown)
        result.append(request.text);
    return result;
}

void ScriptedDialogs::clear()
{
    m_shown.clear();
    // The default answer and the hook are kept.
    m_script.clear();
}

} // namespace xc
