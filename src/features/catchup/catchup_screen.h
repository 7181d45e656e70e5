#pragma once

#include "catchup_browser.h"
#include "catchup_guide.h"
#include "catchup_services.h"
#include "screen_navigator.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

class HomeShellModel;

// The catch-up section as the home shell creates it: the sidebar (categories and archive channels)
// and the main area (days and programmes), each bound by its own part of the view. An ended
// programme opens the catch-up player above the shell.
class CatchupScreen : public ScreenModel
{
    Q_OBJECT
    // The view is the QML type of the screen's own name.
    QML_NAMED_ELEMENT(CatchupScreenModel)
    QML_UNCREATABLE("made by the home shell's catch-up section factory")
    Q_PROPERTY(CatchupBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(CatchupGuide *guide READ guide CONSTANT)

public:
    CatchupScreen(CatchupServices services, CatchupTimings timings = {}, QObject *parent = nullptr);
    ~CatchupScreen() override;

    CatchupBrowser *browser() const { return m_browser; }
    CatchupGuide *guide() const { return m_guide; }

    QCoro::Task<> _loadAll();
    QCoro::Task<> _loadServerZone();

private:
    void open(const CatchupRequest &request);

    CatchupServices m_s;
    CatchupTimings m_timings;
    bool m_alive = true;
    CatchupBrowser *m_browser;
    CatchupGuide *m_guide;
};

// Puts the catch-up screen under the home shell's "Catch-up" section.
void registerCatchupSection(HomeShellModel &shell, CatchupServices services, CatchupTimings timings = {});
