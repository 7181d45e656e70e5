#pragma once

// One run of the real binary through the X server, against the fake provider's demo catalogue, with
// home and profile folders of its own. The binary is stopped, and its output kept, when the run goes.

#include "support/app_process.h"
#include "support/fake_provider.h"
#include "support/x_driver.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

struct E2eRun
{
    FakeProvider provider;
    QTemporaryDir home, profile;
    QProcessEnvironment env;
    AppProcess app;

    E2eRun() = default;
    E2eRun(const E2eRun &) = delete;
    E2eRun &operator=(const E2eRun &) = delete;
    ~E2eRun() { app.stop(); }

    // The provider serves a demo catalogue of that size and the environment points every outside
    // address at it. What keeps the run from going on, or "".
    QString prepare(int channels, int movies, int series)
    {
        if (const QString missing = XDriver::missingTools(); !missing.isEmpty())
            return missing;
        if (!provider.start())
            return QStringLiteral("the fake provider did not start");
        provider.setCatalogue(FakeCatalogue::demo(provider.baseUrl(), channels, movies, series));
        env = AppProcess::environment(home, profile);
        AppProcess::pointAt(env, provider.baseUrl());
        return {};
    }

    bool start() { return app.start(QStringLiteral(VELKARAN_BINARY), env); }
};
