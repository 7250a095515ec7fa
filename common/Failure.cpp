/*
 * Makes the UTF-8 copy once, so what() can return a pointer that lives as long as the exception.
 */
#include "common/Failure.h"

namespace xc {

Failure::Failure(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

} // namespace xc
