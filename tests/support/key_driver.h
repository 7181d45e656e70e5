#pragma once

#include "app_process.h"
#include "x_driver.h"

// Keys for the real binary, checked against the focus it reports; each failure says where the
// focus was, because that is what a failing end-to-end run needs to be understood.
struct KeyDriver
{
    AppProcess &app;

    // Waits until that control has the focus.
    bool focusIs(const QByteArray &name, int ms = 20000) const
    {
        const bool ok = app.waitForFocus(name, ms);
        if (!ok)
            qWarning("focus is on %s, not %s", app.focused().constData(), name.constData());
        return ok;
    }

    // One key, then wait for the focus to leave where it was.
    bool focusMoves(const QString &keyName, int ms = 20000) const
    {
        const QByteArray before = app.focused();
        if (!XDriver::key(keyName))
            return false;
        const bool moved = QTest::qWaitFor([&] { return app.focused() != before; }, ms);
        if (!moved)
            qWarning("focus stayed on %s after %s", before.constData(), qPrintable(keyName));
        return moved;
    }

    // The way in with the keyboard: user name, password, then the home shell once its start section
    // has filled its rows (the first key on the bar waits for that).
    bool signIn(const QString &username, const QString &password) const
    {
        if (!app.waitFor("[NAV] open login", 30000)) {
            qWarning("the login screen never opened");
            return false;
        }
        if (!focusIs("usernameField") || !XDriver::type(username) || !XDriver::key(QStringLiteral("Return"))
            || !focusIs("passwordField") || !XDriver::type(password) || !XDriver::key(QStringLiteral("Return")))
            return false;
        if (!app.waitFor("[NAV] open home", 60000)) {
            qWarning("the home shell never opened");
            return false;
        }
        if (!app.waitFor("[HOME] rows", 20000)) {
            qWarning("the start section never showed its rows");
            return false;
        }
        return true;
    }
};
