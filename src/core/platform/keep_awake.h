#pragma once

#include <QString>

#include <memory>

// Keeps the display from blanking while video plays. Counted: every acquire needs a release, and the
// display may sleep again once the last holder lets go.
class KeepAwake
{
public:
    virtual ~KeepAwake() = default;
    void acquire();
    void release();
    int holders() const { return m_holders; }

protected:
    virtual void inhibit() = 0;
    virtual void uninhibit() = 0;

private:
    int m_holders = 0;
};

// Records the calls; for tests and for platforms with nothing to ask.
class FakeKeepAwake final : public KeepAwake
{
public:
    bool inhibited() const { return m_inhibited; }

protected:
    void inhibit() override { m_inhibited = true; }
    void uninhibit() override { m_inhibited = false; }

private:
    bool m_inhibited = false;
};

// The freedesktop ScreenSaver service on the session bus. Where no such service (or no bus) answers,
// it silently does nothing.
class ScreenSaverKeepAwake final : public KeepAwake
{
public:
    explicit ScreenSaverKeepAwake(QString applicationName = QStringLiteral("Velkaran Player"));
    ~ScreenSaverKeepAwake() override;

protected:
    void inhibit() override;
    void uninhibit() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
    QString m_applicationName;
};
