#pragma once

#include "screen_navigator.h"
#include "series_browser.h"
#include "series_panel.h"
#include "series_services.h"

#include <QtQml/qqmlregistration.h>

class HomeShellModel;

// The series section of the home shell: the browser, and the series panel that replaces it while a
// series is open. Back closes the panel before it leaves the section.
class SeriesScreen : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home shell's series section factory")
    Q_PROPERTY(SeriesBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(SeriesPanel *panel READ panel CONSTANT)

public:
    explicit SeriesScreen(SeriesServices services, QObject *parent = nullptr);
    ~SeriesScreen() override;

    SeriesBrowser *browser() const { return m_browser; }
    SeriesPanel *panel() const { return m_panel; }

    bool canPop() const override { return !m_panel->isOpen(); }
    void handleBack() override { m_panel->close(); }

private:
    SeriesServices m_s;
    SeriesBrowser *m_browser;
    SeriesPanel *m_panel;
};

// Puts SeriesScreen under the home shell's "Séries" section.
void registerSeriesSection(HomeShellModel &shell, SeriesServices services);
