// The reference for the client's memory at its first screen: a bare Qt Quick window with one text.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nWindow { width: 1280; height: 720; visible: true; color: \"black\"\n"
                      "  Text { anchors.centerIn: parent; text: \"Velkaran\"; color: \"white\"; font.pixelSize: 32 } }",
                      QUrl());
    auto *window = qobject_cast<QQuickWindow *>(component.create());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        static bool once = false;
        if (!once) {
            once = true;
            std::printf("shown\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
