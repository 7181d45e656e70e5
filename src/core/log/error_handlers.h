#pragma once

#include <QString>

#include <exception>

class StartupLog;

// The three error handlers: the guarded scope of start-up and coroutines ("Zone"), toolkit errors
// (QML errors and toolkit warnings, under the toolkit-error tag) and failures of background work
// ("PlatformError", reported as handled so the process goes on).
class ErrorHandlers
{
public:
    explicit ErrorHandlers(StartupLog &log) : m_log(log) {}
    ~ErrorHandlers();

    // Routes toolkit warnings through toolkitError(), then to the default console presentation.
    void install();

    void uncaught(const QString &error, const QString &stackTrace);
    void uncaught(std::exception_ptr error);
    void toolkitError(const QString &text, const QString &library, const QString &context);
    // Returns true: the error is handled and the process goes on.
    bool platformError(const QString &error);

    // The handlers install() put in place, or null.
    static ErrorHandlers *installed();

    static QString currentStackTrace();
    static QString describe(std::exception_ptr error);

private:
    StartupLog &m_log;
    bool m_installed = false;
};
