#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ScreenNavigator;
class QQuickItem;

// A screen's model: the behaviour behind one QML view. A screen is created with its model; the
// navigator shows `view()` with the property `model` set to it.
class ScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screen models are created in C++")
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)

public:
    explicit ScreenModel(QUrl view, QObject *parent = nullptr);
    ~ScreenModel() override;

    QUrl view() const { return m_view; }
    // False until the navigator shows the screen, false again once it has been replaced or popped.
    bool isShown() const { return m_shown; }
    ScreenNavigator *navigator() const { return m_navigator; }

    // A screen that returns false keeps itself on a back request and gets handleBack() instead.
    virtual bool canPop() const { return true; }
    virtual void handleBack() {}

signals:
    void shownChanged();

protected:
    // Called once when first shown, and once when it leaves (its closing sequence).
    virtual void opened() {}
    virtual void closing() {}

private:
    friend class ScreenNavigator;
    void open(ScreenNavigator *navigator);
    void close();

    QUrl m_view;
    QPointer<ScreenNavigator> m_navigator;
    bool m_shown = false;
    bool m_closed = false;
};

// The stack of screens. C++ decides; the QML StackView of the root window follows its signals.
// Screens are registered by name with a factory, so a screen can lead to the next one ("login",
// "preloading", "home") without knowing how the application builds it.
class ScreenNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(ScreenModel *current READ current NOTIFY depthChanged)

public:
    static constexpr int kStandardTransitionMs = 300;

    using Factory = std::function<std::unique_ptr<ScreenModel>()>;

    explicit ScreenNavigator(QObject *parent = nullptr);
    ~ScreenNavigator() override;

    void registerScreen(const QString &name, Factory factory);
    bool hasScreen(const QString &name) const;
    // A new model from the named factory, or nullptr when none is registered.
    std::unique_ptr<ScreenModel> create(const QString &name) const;

    int depth() const { return int(m_stack.size()); }
    ScreenModel *current() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    QList<ScreenModel *> screens() const { return {m_stack.begin(), m_stack.end()}; }

    void push(std::unique_ptr<ScreenModel> screen, int transitionMs = kStandardTransitionMs);
    // Replaces the top screen with a cross-fade of transitionMs.
    void replace(std::unique_ptr<ScreenModel> screen, int transitionMs = kStandardTransitionMs);
    // Replaces the whole stack (sign-out back to the login).
    void replaceAll(std::unique_ptr<ScreenModel> screen, int transitionMs = kStandardTransitionMs);
    bool pop(int transitionMs = kStandardTransitionMs);

    // By name; false (and nothing changes) when no factory is registered under it.
    bool pushNamed(const QString &name, int transitionMs = kStandardTransitionMs);
    bool replaceNamed(const QString &name, int transitionMs = kStandardTransitionMs);
    bool replaceAllNamed(const QString &name, int transitionMs = kStandardTransitionMs);

    // One back request (Escape): a screen that refuses to be popped handles it itself; otherwise the
    // top screen is popped unless it is the only one.
    Q_INVOKABLE void back();

    // The view calls this with the item it created for a model, so the model lives as long as its
    // view (views still fade out after their model closed).
    Q_INVOKABLE void attachView(ScreenModel *model, QQuickItem *view);

signals:
    void depthChanged();
    // For the view: StackView operations with their transition length.
    void pushRequested(const QUrl &view, ScreenModel *model, int transitionMs);
    void replaceRequested(const QUrl &view, ScreenModel *model, int transitionMs);
    void replaceAllRequested(const QUrl &view, ScreenModel *model, int transitionMs);
    void popRequested(int transitionMs);

private:
    void dispose(ScreenModel *model);

    std::vector<ScreenModel *> m_stack; // owned (parented to the navigator)
    std::map<QString, Factory> m_factories;
    QList<QPointer<ScreenModel>> m_withView;
};
