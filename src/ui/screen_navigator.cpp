/*
 * Keeps a stack of screen models owned through Qt parenting, builds them from named factories, and
 * mirrors each push, replace, replace-all and pop to the view through request signals. A change
 * closes the leaving screens before the view signal and depthChanged. It then disposes of them and
 * opens the new screen last, so the new screen's opened() sees the stack already in its final
 * shape. A model whose view was attached lives until that view is destroyed; any other is deleted
 * with deleteLater.
 */
#include "screen_navigator.h"

#include "log/console.h"

#include <QQuickItem>

ScreenModel::ScreenModel(QUrl view, QObject *parent) : QObject(parent), m_view(std::move(view)) {}

ScreenModel::~ScreenModel() = default;

void ScreenModel::open(ScreenNavigator *navigator)
{
    m_navigator = navigator;
    m_shown = true;
    emit shownChanged();
    opened();
}

// m_closed makes closing() run once per model. shownChanged fires only if the screen had been
// shown, so closing a never-opened screen does not emit it.
void ScreenModel::close()
{
    if (m_closed)
        return;
    m_closed = true;
    const bool wasShown = m_shown;
    m_shown = false;
    if (wasShown)
        emit shownChanged();
    closing();
}

ScreenNavigator::ScreenNavigator(QObject *parent) : QObject(parent) {}

// Closes the remaining screens so their closing() runs; deleting them follows from parenting.
ScreenNavigator::~ScreenNavigator()
{
    for (ScreenModel *m : m_stack)
        m->close();
}

void ScreenNavigator::registerScreen(const QString &name, Factory factory)
{
    m_factories[name] = std::move(factory);
}

bool ScreenNavigator::hasScreen(const QString &name) const
{
    return m_factories.count(name) > 0;
}

std::unique_ptr<ScreenModel> ScreenNavigator::create(const QString &name) const
{
    const auto it = m_factories.find(name);
    if (it == m_factories.end() || !it->second)
        return nullptr;
    // One line per named screen, so a log shows the way the user went.
    consoleLine(QStringLiteral("[NAV] open ") + name);
    return it->second();
}

void ScreenNavigator::push(std::unique_ptr<ScreenModel> screen, int transitionMs)
{
    if (!screen)
        return;
    // Ownership passes from the unique_ptr to the navigator as Qt parent.
    ScreenModel *model = screen.release();
    model->setParent(this);
    m_stack.push_back(model);
    emit pushRequested(model->view(), model, transitionMs);
    emit depthChanged();
    model->open(this);
}

void ScreenNavigator::replace(std::unique_ptr<ScreenModel> screen, int transitionMs)
{
    if (!screen)
        return;
    if (m_stack.empty()) {
        push(std::move(screen), transitionMs);
        return;
    }
    ScreenModel *old = m_stack.back();
    ScreenModel *model = screen.release();
    model->setParent(this);
    // The new model takes the top slot before the old one closes, so during the old closing()
    // current() already returns the new screen.
    m_stack.back() = model;
    old->close();
    emit replaceRequested(model->view(), model, transitionMs);
    emit depthChanged();
    dispose(old);
    model->open(this);
}

void ScreenNavigator::replaceAll(std::unique_ptr<ScreenModel> screen, int transitionMs)
{
    if (!screen)
        return;
    std::vector<ScreenModel *> old;
    old.swap(m_stack);
    ScreenModel *model = screen.release();
    model->setParent(this);
    m_stack.push_back(model);
    // Screens close top-down, the reverse of push order.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        (*it)->close();
    emit replaceAllRequested(model->view(), model, transitionMs);
    emit depthChanged();
    for (ScreenModel *m : old)
        dispose(m);
    model->open(this);
}

bool ScreenNavigator::pop(int transitionMs)
{
    // The bottom screen is never popped: with fewer than two screens nothing changes and false is
    // returned.
    if (m_stack.size() < 2)
        return false;
    ScreenModel *old = m_stack.back();
    m_stack.pop_back();
    old->close();
    emit popRequested(transitionMs);
    emit depthChanged();
    dispose(old);
    return true;
}

bool ScreenNavigator::pushNamed(const QString &name, int transitionMs)
{
    auto screen = create(name);
    if (!screen)
        return false;
    push(std::move(screen), transitionMs);
    return true;
}

bool ScreenNavigator::replaceNamed(const QString &name, int transitionMs)
{
    auto screen = create(name);
    if (!screen)
        return false;
    replace(std::move(screen), transitionMs);
    return true;
}

bool ScreenNavigator::replaceAllNamed(const QString &name, int transitionMs)
{
    auto screen = create(name);
    if (!screen)
        return false;
    replaceAll(std::move(screen), transitionMs);
    return true;
}

void ScreenNavigator::back()
{
    ScreenModel *top = current();
    if (!top)
        return;
    if (!top->canPop()) {
        top->handleBack();
        return;
    }
    pop();
}

void ScreenNavigator::attachView(ScreenModel *model, QQuickItem *view)
{
    if (!model || !view)
        return;
    m_withView.append(model);
    QPointer<ScreenModel> guarded(model);
    // When the view item goes, the model is deleted only if it has already been closed. A model
    // still on the stack just leaves m_withView, so a later dispose deletes it at once.
    connect(view, &QObject::destroyed, this, [this, guarded] {
        if (guarded && !guarded->isShown() && guarded->m_closed)
            guarded->deleteLater();
        m_withView.removeAll(guarded);
    });
}

void ScreenNavigator::dispose(ScreenModel *model)
{
    // A model with a view goes when its view has faded out; one without goes now.
    if (!m_withView.contains(model))
        model->deleteLater();
}
