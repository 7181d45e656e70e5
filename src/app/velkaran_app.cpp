#include "velkaran_app.h"

#include "log/startup_log.h"
#include "theme/app_theme.h"
#include "window/app_window.h"

VelkaranApp::VelkaranApp(StartupLog &log, AppWindow &window, QObject *parent)
    : QObject(parent), m_log(log), m_window(window)
{
}

QVariantMap VelkaranApp::theme() const
{
    const AppTheme t = AppTheme::darkTheme();
    return {{QStringLiteral("primary"), t.primary},       {QStringLiteral("onPrimary"), t.onPrimary},
            {QStringLiteral("secondary"), t.secondary},   {QStringLiteral("error"), t.error},
            {QStringLiteral("background"), t.background}, {QStringLiteral("onBackground"), t.onBackground},
            {QStringLiteral("surface"), t.surface},       {QStringLiteral("onSurface"), t.onSurface},
            {QStringLiteral("animationMs"), t.themeAnimationMs}};
}

void VelkaranApp::build()
{
    m_log.log(QLatin1String(StartupLog::kStartupTag), QStringLiteral("VelkaranApp.build called"));
}

bool VelkaranApp::handleGlobalKey(int key, int modifiers)
{
    const auto mods = Qt::KeyboardModifiers(modifiers) & (Qt::ControlModifier | Qt::MetaModifier
                                                          | Qt::AltModifier | Qt::ShiftModifier);
    if (key == Qt::Key_F11 && mods == Qt::NoModifier) {
        m_window.toggleUserFullscreen();
        return true;
    }
    if (key == Qt::Key_F && mods == (Qt::ControlModifier | Qt::MetaModifier)) {
        m_window.toggleUserFullscreen();
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        back();
        return true;
    }
    return false;
}

void VelkaranApp::back()
{
    if (m_back)
        m_back();
}
