/*
 * Builds the pieces an auth screen test needs: a temporary store with storage and secure-storage
 * helpers over it, a network manager, host channels feeding a startup log and error handlers, a
 * screen navigator and a UI harness. The constructor records every message sent on the log channel
 * and gives the navigator empty placeholder screens for any of the four named screens it lacks.
 * showWindow loads a window whose NavigatorView follows the navigator, after which currentView
 * reads the item that view shows. Members are built in declaration order, so storage and secure
 * must stay after store, and log and errors after channels and log.
 */
#pragma once

#include "screen_navigator.h"
#include "support/temp_store.h"
#include "ui_harness.h"

#include "log/error_handlers.h"
#include "log/startup_log.h"
#include "platform/host_channels.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"

#include <QMutex>
#include <QNetworkAccessManager>

// The store, the log channel, a navigator with stand-ins for the screens around the one under test,
// and a window showing the navigator.
struct AuthFixture
{
    TempStore store;
    StorageService storage{*store.storage};
    SecureStorageHelper secure{*store.storage};
    QNetworkAccessManager network;
    HostChannels channels;
    StartupLog log{channels};
    ErrorHandlers errors{log};
    QStringList logLines; // "tag|msg"
    ScreenNavigator navigator;
    UiHarness ui;

    AuthFixture()
    {
        // Each message is flattened to one "tag|msg" string so logged() can match it exactly; a
        // message map with neither key becomes just "|".
        channels.setReceiver(QString::fromLatin1(HostChannels::kLog), [this](const QString &, const QVariant &args) {
            const auto map = args.toMap();
            logLines << map.value(QStringLiteral("tag")).toString() + QLatin1Char('|') + map.value(QStringLiteral("msg")).toString();
            return QVariant(true);
        });
        // Only screens the navigator does not already have get a placeholder, so a screen
        // registered before this loop is kept as it is.
        for (const char *name : {"splash", "login", "preloading", "home"}) {
            const QString n = QString::fromLatin1(name);
            if (!navigator.hasScreen(n))
                standIn(n);
        }
    }

    void standIn(const QString &name)
    {
        // The factory captures the name by value and builds a new model on each call; for "login"
        // its objectName is "standIn:login", which currentName then returns.
        navigator.registerScreen(name, [name] {
            auto m = std::make_unique<ScreenModel>(QUrl(QStringLiteral("qrc:/Velkaran/Ui/qml/EmptyScreen.qml")));
            m->setObjectName(QStringLiteral("standIn:") + name);
            return m;
        });
    }

    // Returns an empty string when no screen is current.
    QString currentName() const { return navigator.current() ? navigator.current()->objectName() : QString(); }

    bool showWindow()
    {
        // The window's required navigator property receives the fixture's navigator; the
        // directional focus falls back to the stack's current page.
        return ui.load(R"(
import QtQuick
import Velkaran.Ui
Window {
    id: w
    width: 1280; height: 720; color: "#0A0A0A"
    required property ScreenNavigator navigator
    DirectionalFocusNavigator { fallbackScope: stack.currentItem }
    NavigatorView { id: stack; objectName: "stack"; anchors.fill: parent; navigator: w.navigator; focus: true }
})", {{QStringLiteral("navigator"), QVariant::fromValue(&navigator)}});
    }

    QQuickItem *currentView() const
    {
        auto *stack = ui.find(QStringLiteral("stack"));
        // Null before showWindow or if the window has no item named "stack".
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    bool logged(const QString &line) const { return logLines.contains(line); }
};

// The way-in screens without their pictures (assetRoot pointing nowhere): the plain background
// (black unless the screen has its own) and the drawn logo instead; with them, the picture and no
// drawn logo. Returns what went wrong.
inline QString checkPictures(QQuickItem *view, bool missing, const QColor &plain = Qt::black)
{
    // assetRoot is changed before the items are looked up and before the wait, so the wait sees
    // the screen react to the missing pictures.
    if (missing)
        view->setProperty("assetRoot", QUrl(QStringLiteral("qrc:/missing/")));
    auto *background = findItem(view, QStringLiteral("screenBackground"));
    auto *fallback = findItem(view, QStringLiteral("logoFallback"));
    if (!background || !fallback)
        return QStringLiteral("no background or no drawn logo");
    // Both conditions must hold together within 5 s: the picture shown exactly when not missing,
    // and the drawn logo visible exactly when missing.
    if (!QTest::qWaitFor([&] { return background->property("pictureShown").toBool() == !missing && fallback->isVisible() == missing; }, 5000))
        return missing ? QStringLiteral("the missing picture is not replaced") : QStringLiteral("the picture is not shown");
    // The colour is checked in both cases, so a screen's own background colour must be passed as
    // plain even when the picture covers it.
    if (background->property("color").value<QColor>() != plain)
        return QStringLiteral("the plain background is not ") + plain.name();
    // An empty string means every check passed.
    return {};
}
