#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class StartupLog;
class AppWindow;

// The root application object: title and the global key bindings that fire when nothing on screen
// consumed the key (full screen toggle, and back: ask the navigator's top screen to close).
class VelkaranApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the one root object, made by the composition root")
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    VelkaranApp(StartupLog &log, AppWindow &window, QObject *parent = nullptr);

    QString title() const { return QStringLiteral("Velkaran Player"); }

    // What Escape and the mini player's close do: pop the top screen if it allows. Set by the navigator.
    void setBackAction(std::function<void()> back) { m_back = std::move(back); }

    // Logs "VelkaranApp.build called"; called each time the root is built.
    void build();

    Q_INVOKABLE bool handleGlobalKey(int key, int modifiers);
    Q_INVOKABLE void back();

private:
    StartupLog &m_log;
    AppWindow &m_window;
    std::function<void()> m_back;
};
