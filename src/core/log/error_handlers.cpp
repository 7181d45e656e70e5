/*
 * Routes Qt messages and background failures into the start-up log. install() records this object
 * in a global and chains messageHandler in front of Qt's previous handler. Warnings and worse
 * become toolkitError lines with file, line, function and category. uncaught() and platformError()
 * log under "Zone" and "PlatformError". The static helpers turn an exception_ptr into text and
 * capture a symbolised backtrace for uncaught().
 */
#include "log/error_handlers.h"

#include "log/startup_log.h"

#include <QStringList>
#include <QtGlobal>

#include <execinfo.h>

namespace {
ErrorHandlers *g_installed = nullptr; // the C message-handler callback needs a way back
QtMessageHandler g_previous = nullptr;
// Per-thread re-entry guard: a message emitted while toolkitError is logging is not routed again
// on the same thread, so it cannot recurse.
thread_local bool t_inHandler = false;

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages skip the log and only go on to the previous handler.
    if (g_installed && !t_inHandler && type != QtDebugMsg && type != QtInfoMsg) {
        t_inHandler = true;
        QString where;
        if (context.file)
            where = QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (context.function)
            where += (where.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(context.function);
        g_installed->toolkitError(message, QString::fromUtf8(context.category ? context.category : "default"),
                                  where.isEmpty() ? QStringLiteral("unknown") : where);
        t_inHandler = false;
    }
    // Every message is always passed on, so Qt's previous console output stays as it was.
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

ErrorHandlers::~ErrorHandlers()
{
    // The previous handler is restored only if this instance is still the one recorded. A second
    // instance that never installed, or was replaced, leaves the global alone.
    if (m_installed && g_installed == this) {
        qInstallMessageHandler(g_previous);
        g_installed = nullptr;
    }
}

void ErrorHandlers::install()
{
    if (m_installed)
        return;
    g_installed = this;
    g_previous = qInstallMessageHandler(messageHandler);
    m_installed = true;
}

void ErrorHandlers::uncaught(const QString &error, const QString &stackTrace)
{
    m_log.log(QStringLiteral("Zone"), QStringLiteral("UNCAUGHT: ") + error + QLatin1Char('\n') + stackTrace);
}

void ErrorHandlers::uncaught(std::exception_ptr error)
{
    uncaught(describe(error), currentStackTrace());
}

void ErrorHandlers::toolkitError(const QString &text, const QString &library, const QString &context)
{
    m_log.log(QLatin1String(StartupLog::kToolkitErrorTag),
              text + QStringLiteral(" | lib=") + library + QStringLiteral(" | ctx=") + context);
}

ErrorHandlers *ErrorHandlers::installed()
{
    return g_installed;
}

bool ErrorHandlers::platformError(const QString &error)
{
    m_log.log(QStringLiteral("PlatformError"), error);
    return true;
}

QString ErrorHandlers::currentStackTrace()
{
    void *frames[48];
    const int count = backtrace(frames, 48);
    char **symbols = backtrace_symbols(frames, count);
    QStringList lines;
    // Starting at 1 skips the frame of currentStackTrace itself, and the remaining frames are
    // renumbered from #0.
    for (int i = 1; i < count && symbols; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    free(symbols);
    return lines.join(QLatin1Char('\n'));
}

QString ErrorHandlers::describe(std::exception_ptr error)
{
    // A null exception_ptr, or an exception not derived from std::exception, both read as "unknown
    // error".
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QStringLiteral("unknown error");
}
