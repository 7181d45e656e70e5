#pragma once

#include "log/error_handlers.h"

#include <QGuiApplication>

// Errors that escape an event handler later in the life of the process are logged by the guarded
// scope's handler and the process goes on, as during start-up.
class GuardedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;
    ErrorHandlers *handlers = nullptr;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QGuiApplication::notify(receiver, event);
        } catch (...) {
            if (handlers)
                handlers->uncaught(std::current_exception());
            return false;
        }
    }
};
