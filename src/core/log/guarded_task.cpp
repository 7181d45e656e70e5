/*
 * Runs a coroutine nobody awaits inside a catch-all. Its failure text goes to the given handlers,
 * else to the installed ones, else straight to the console as a "[PlatformError]" line. onError
 * runs only while the QPointer still tracks a live context.
 */
#include "log/guarded_task.h"

#include "log/console.h"
#include "log/error_handlers.h"

#include <QPointer>

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QPointer<QObject> context, ErrorHandlers *errors,
                      std::function<void()> onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const QString error = ErrorHandlers::describe(std::current_exception());
        // With no handlers passed, the lookup happens when the failure occurs, not when the task
        // was launched.
        if (!errors)
            errors = ErrorHandlers::installed();
        if (errors)
            errors->platformError(error);
        else
            consoleLine(QStringLiteral("[PlatformError] ") + error);
        if (context && onError)
            onError();
    }
}
} // namespace

void launchGuarded(QCoro::Task<> task, QObject *context, ErrorHandlers &errors, std::function<void()> onError)
{
    guarded(std::move(task), context, &errors, std::move(onError));
}

void launchGuarded(QCoro::Task<> task, QObject *context)
{
    guarded(std::move(task), context, nullptr, {});
}
