#pragma once

#include "store/QuestionDatabase.h"

#include <QByteArray>
#include <QString>

#include <future>
#include <memory>
#include <optional>

// The question database opened off the GUI thread. The key derivation and the
// schema (tens of milliseconds, whatever the size of the file) run while the
// window is being built; the check of every page, whose cost grows with the
// file, runs on a connection of its own once the window is up. Nothing here is
// shared between the threads but the results handed over by the futures.
class DatabaseOpening
{
public:
    // The database with its three tables, or why it could not be opened.
    struct Tables
    {
        std::unique_ptr<QuestionDatabase> database;
        std::unique_ptr<QuestionTable> kgt;
        std::unique_ptr<QuestionTable> ydtTG;
        std::unique_ptr<QuestionTable> ydt;
        QString error; // empty when open
        bool isOpen() const { return error.isEmpty() && database; }
    };

    // Starts opening at once.
    DatabaseOpening(QString path, QByteArray password);
    // Waits for work still under way.
    ~DatabaseOpening();
    DatabaseOpening(const DatabaseOpening&) = delete;
    DatabaseOpening& operator=(const DatabaseOpening&) = delete;

    // The opened tables; waits for the opening. Once only.
    Tables take();

    // Reads every page once, on a connection of its own.
    void startPageCheck();
    // The verdict of the page check when it is done (the error, empty when
    // sound), without waiting; nothing while it runs or before it started.
    std::optional<QString> pageCheckResult();
    // The same, waiting for it; nothing if it never started.
    std::optional<QString> waitForPageCheck();

private:
    QString m_path;
    QByteArray m_password;
    std::future<Tables> m_opening;
    std::future<QString> m_pageCheck;
    std::optional<QString> m_verdict;
};
