#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include "focus_guard.h"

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

// What a window test may never print: a lost focus, or a QML error (a view reading a model that went
// away, a name that does not exist).
inline bool isFocusOrQmlProblem(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\[FOCUS-LOST\\]|TypeError:|ReferenceError:|Cannot read property|Cannot call method"));
    return pattern.match(line).hasMatch();
}

// Collects the problem lines of the test's messages while alive (nested collectors each see them).
class ProblemCollector
{
public:
    QStringList lines;

    ProblemCollector() : m_previous(current())
    {
        current() = this;
        m_handler = qInstallMessageHandler(&ProblemCollector::handle);
    }
    ~ProblemCollector()
    {
        qInstallMessageHandler(m_handler);
        current() = m_previous;
    }
    ProblemCollector(const ProblemCollector &) = delete;
    ProblemCollector &operator=(const ProblemCollector &) = delete;

    void add(const QString &line)
    {
        for (ProblemCollector *c = this; c; c = c->m_previous)
            c->lines << line;
    }

private:
    static ProblemCollector *&current()
    {
        static ProblemCollector *top = nullptr;
        return top;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        ProblemCollector *top = current();
        if (top && isFocusOrQmlProblem(message))
            top->add(message);
        if (top && top->m_handler)
            top->m_handler(type, context, message);
    }

    ProblemCollector *m_previous;
    QtMessageHandler m_handler = nullptr;
};

// A QML window for screen tests: the modules come from the resources linked into the test. The focus
// guard watches the window; a lost focus or a QML error fails the test when the harness goes.
struct UiHarness
{
    ProblemCollector problems;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    // A trap known to lose the focus in this test, to be fixed elsewhere: its loss is an expected failure.
    QString knownTrap;

    UiHarness() { engine.addImportPath(QStringLiteral("qrc:/")); }
    ~UiHarness()
    {
        root.reset();
        if (problems.lines.isEmpty() || !QTest::currentTestFunction() || QTest::currentTestFailed())
            return;
        const QByteArray text = "focus lost or QML error:\n  " + problems.lines.join(QStringLiteral("\n  ")).toUtf8();
        if (!knownTrap.isEmpty()
            && !QTest::qExpectFail("", knownTrap.toUtf8().constData(), QTest::Continue, __FILE__, __LINE__))
            return;
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    }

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
            auto *guard = FocusGuard::install(w);
            QObject::connect(guard, &FocusGuard::focusLost, guard, [this](const QString &message) {
                problems.add(QStringLiteral("[FOCUS-LOST] ") + message);
            });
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
        // Once the picture holds still (a focus or page animation over), or after a second of
        // something that keeps moving (a spinner, a video).
        if (auto *w = window()) {
            QImage last = w->grabWindow();
            QDeadlineTimer deadline(1000);
            while (!deadline.hasExpired()) {
                QTest::qWait(16);
                QImage now = w->grabWindow();
                const bool still = now == last;
                last = std::move(now);
                if (still)
                    break;
            }
            last.save(path);
        }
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
