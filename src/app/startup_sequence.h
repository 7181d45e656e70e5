#pragma once

class AppContext;

// Steps 2 to 12 of start-up, in order, each logged under the start-up tag. Throws when a step that
// must stop start-up fails; the caller's guarded scope logs it under "Zone".
class StartupSequence
{
public:
    explicit StartupSequence(AppContext &context) : m_ctx(context) {}
    void run();

private:
    void log(const char *message);
    void startApp();
    AppContext &m_ctx;
};
