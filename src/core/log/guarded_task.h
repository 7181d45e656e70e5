#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>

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

template<typename T>
QCoro::Task<> thenCall(QCoro::Task<T> task, QPointer<QObject> context, std::function<void(const T &)> then)
{
    const T result = co_await std::move(task);
    if (context && then)
        then(result);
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

// The same, handing the result to then() while context exists.
template<typename T>
void launchGuarded(QCoro::Task<T> task, QObject *context, std::type_identity_t<std::function<void(const T &)>> then)
{
    launchGuarded(GuardedTask::thenCall(std::move(task), QPointer<QObject>(context), std::move(then)), context);
}
