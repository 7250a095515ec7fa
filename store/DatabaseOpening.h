#pragma once

#include "store/QuestionDatabase.h"

#include <QByteArray>
#include <QString>

#include <future>
#include <memory>
#include <optional>

// The question database opened off the GUI thread: the key derivation and the
// schema (tens of milliseconds, whatever the size of the file), then the check
// of every page, whose cost grows with the file, on a connection of its own.
// Nothing here is shared between the threads but the results handed over by
// the futures.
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

    enum class Start { Now, Later };

    // Starts opening at once, or at start() (or take()) for Start::Later.
    DatabaseOpening(QString path, QByteArray password, Start when = Start::Now);
    // Waits for work still under way.
    ~DatabaseOpening();
    DatabaseOpening(const DatabaseOpening&) = delete;
    DatabaseOpening& operator=(const DatabaseOpening&) = delete;

    // Starts opening unless it has started already.
    void start();
    // Whether the opening started and take() would return at once.
    bool ready() const;
    // The opened tables; starts the opening if need be and waits for it. Once only.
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
    bool m_started = false;
    std::future<QString> m_pageCheck;
    std::optional<QString> m_verdict;
};
