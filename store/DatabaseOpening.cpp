/*
 * Opens the database and its three tables on one worker thread and checks its pages on another,
 * each reached only through a std::future. take() hands the tables over once; the page check's
 * verdict is cached in m_verdict so both getters keep returning it after its future is consumed.
 */
#include "store/DatabaseOpening.h"

#include <chrono>

DatabaseOpening::DatabaseOpening(QString path, QByteArray password, Start when)
    : m_path(std::move(path))
    , m_password(std::move(password))
{
    if (when == Start::Now)
        start();
}

void DatabaseOpening::start()
{
    if (m_started)
        return;
    m_started = true;
    // The lambda copies path and password, so the worker reads no member of this object.
    m_opening = std::async(std::launch::async, [path = m_path, password = m_password] {
        Tables t;
        t.database = std::make_unique<QuestionDatabase>();
        t.kgt = std::make_unique<QuestionTable>(*t.database);
        t.ydtTG = std::make_unique<QuestionTable>(*t.database);
        t.ydt = std::make_unique<QuestionTable>(*t.database);
        // Tables are opened in order; the first failure skips the rest and supplies the error.
        if (!t.database->open(path, password, QuestionDatabase::PageCheck::Later))
            t.error = t.database->errorString();
        else if (!t.kgt->open("kgt", "BHSY"))
            t.error = t.kgt->errorString();
        else if (!t.ydtTG->open("ydtTG", "BHSY"))
            t.error = t.ydtTG->errorString();
        else if (!t.ydt->open("ydt", "BHSY"))
            t.error = t.ydt->errorString();
        return t;
    });
}

DatabaseOpening::~DatabaseOpening()
{
    if (m_opening.valid())
        m_opening.wait();
    if (m_pageCheck.valid())
        m_pageCheck.wait();
}

bool DatabaseOpening::ready() const
{
    return m_opening.valid() && m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

DatabaseOpening::Tables DatabaseOpening::take()
{
    start();
    // get() below invalidates the future, so a second take() lands here; m_started keeps start()
    // from relaunching.
    if (!m_opening.valid()) {
        Tables none;
        none.error = QStringLiteral("the database was taken already");
        return none;
    }
    return m_opening.get();
}

void DatabaseOpening::startPageCheck()
{
    if (m_pageCheck.valid() || m_verdict)
        return;
    m_pageCheck = std::async(std::launch::async, [path = m_path, password = m_password] {
        QString error;
        // A failed check without a message still yields a non-empty error such as "/p/gwygk.docx:
        // damaged".
        if (!QuestionDatabase::checkPages(path, password, &error) && error.isEmpty())
            error = QStringLiteral("%1: damaged").arg(path);
        return error;
    });
}

std::optional<QString> DatabaseOpening::pageCheckResult()
{
    if (!m_verdict && m_pageCheck.valid()
        && m_pageCheck.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        m_verdict = m_pageCheck.get();
    return m_verdict;
}

std::optional<QString> DatabaseOpening::waitForPageCheck()
{
    if (!m_verdict && m_pageCheck.valid())
        m_verdict = m_pageCheck.get();
    return m_verdict;
}
