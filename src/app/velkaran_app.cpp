/*
 * Root application object: it logs each build and handles keys that nothing on screen consumed.
 * KeyMap maps a key and modifiers to an action, full screen is toggled on the window, and back
 * runs the callback the navigator supplied.
 */
#include "velkaran_app.h"

#include "key_map.h"
#include "log/startup_log.h"
#include "window/app_window.h"

VelkaranApp::VelkaranApp(StartupLog &log, AppWindow &window, QObject *parent)
    : QObject(parent), m_log(log), m_window(window)
{
}

void VelkaranApp::build()
{
    m_log.log(QLatin1String(StartupLog::kStartupTag), QStringLiteral("VelkaranApp.build called"));
}

bool VelkaranApp::handleGlobalKey(int key, int modifiers)
{
    // Returns true only for the two handled actions, so any other key is reported as unconsumed.
    switch (KeyMap::action(key, Qt::KeyboardModifiers(modifiers))) {
    case KeyMap::Action::ToggleFullscreen:
        m_window.toggleUserFullscreen();
        return true;
    case KeyMap::Action::Back:
        back();
        return true;
    default:
        return false;
    }
}

void VelkaranApp::back()
{
    // Does nothing until setBackAction has supplied a callback.
    if (m_back)
        m_back();
}
