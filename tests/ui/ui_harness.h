#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <memory>

// Finds an item by object name in the item tree; Repeater and ListView delegates are not QObject
// children of the window, so QObject::findChild misses them.
inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A QML window for screen tests: the modules come from the resources linked into the test.
struct UiHarness
{
    QQmlEngine engine;
    std::unique_ptr<QObject> root;

    UiHarness() { engine.addImportPath(QStringLiteral("qrc:/")); }

    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(root.get()); }

    // Creates the root object from QML text (a Window), with initial properties.
    bool load(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Harness.qml")));
        if (component.isError()) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        root.reset(component.createWithInitialProperties(properties));
        if (!root) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        if (auto *w = window()) {
            traceFocus(w);
            w->show();
            w->requestActivate();
            if (!QTest::qWaitForWindowExposed(w))
                return false;
            // Key events go to the active window: wait for it, but a late activation is no failure.
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(w);
        }
        return true;
    }

    // As the binary does with VELKARAN_TRACE_FOCUS: one "[FOCUS] <name>" line per change, the class
    // name standing in for an item without a name.
    static void traceFocus(QQuickWindow *w)
    {
        if (qEnvironmentVariableIsEmpty("VELKARAN_TRACE_FOCUS"))
            return;
        QObject::connect(w, &QQuickWindow::activeFocusItemChanged, w, [w] {
            const QQuickItem *item = w->activeFocusItem();
            QString name = item ? item->objectName() : QString();
            if (item && name.isEmpty())
                name = QString::fromLatin1(item->metaObject()->className());
            std::printf("[FOCUS] %s\n", qPrintable(name));
            std::fflush(stdout);
        });
    }

    template<typename T = QQuickItem>
    T *find(const QString &objectName) const
    {
        return root ? root->findChild<T *>(objectName) : nullptr;
    }

    QString focusedName() const
    {
        auto *item = window() ? window()->activeFocusItem() : nullptr;
        return item ? item->objectName() : QString();
    }

    // Writes the window's picture into the build tree (screenshots/<name>.png) and returns the path.
    QString screenshot(const QString &name) const
    {
        QDir dir(QCoreApplication::applicationDirPath());
        dir.mkpath(QStringLiteral("screenshots"));
        const QString path = dir.filePath(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
        if (auto *w = window())
            w->grabWindow().save(path);
        return path;
    }

    void type(const QString &text) const
    {
        for (const QChar ch : text) {
            const ushort u = ch.toUpper().unicode();
            const Qt::Key key = u < 0x80 ? Qt::Key(u) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, window(), key, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window(), key, QString(ch), Qt::NoModifier);
        }
    }
};
