#pragma once

#include <QCoroTask>
#include <QObject>

#include <functional>

class ErrorHandlers;

// Starts a task that nobody awaits. What such a task throws would vanish with it: here it is reported
// to the platform-error handler, and then onError runs, if context still exists, so the caller can put
// its screen right (enable a button again, show a retry).
void launchGuarded(QCoro::Task<> task, QObject *context, ErrorHandlers &errors, std::function<void()> onError = {});
// The same for a task whose context has no handlers of its own: the error goes to the process's
// installed handlers (ErrorHandlers::install), or to the console where none are installed.
void launchGuarded(QCoro::Task<> task, QObject *context);

namespace GuardedTask {
template<typename T>
QCoro::Task<> withoutResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
} // namespace GuardedTask

// The same for a task whose result nobody wants.
template<typename T>
void launchGuarded(QCoro::Task<T> task, QObject *context, ErrorHandlers &errors, std::function<void()> onError = {})
{
    launchGuarded(GuardedTask::withoutResult(std::move(task)), context, errors, std::move(onError));
}

template<typename T>
void launchGuarded(QCoro::Task<T> task, QObject *context)
{
    launchGuarded(GuardedTask::withoutResult(std::move(task)), context);
}
