#pragma once

class AppContext;

// Start-up after the toolkit exists, step by step, each logged under the start-up tag. Throws when a
// step that must stop start-up fails; the caller's guarded scope logs it under "Zone".
class StartupSequence
{
public:
    explicit StartupSequence(AppContext &context) : m_ctx(context) {}
    void run();

private:
    void log(const char *message);
    void initialisePlayerLibrary();
    void prepareAudioPlayer();
    void startBackgroundPlayback();
    void installErrorHandlers();
    void loadPlayerPreferences();
    void initialiseDeviceInfo();
    void allowAllOrientations();
    void startApp();
    AppContext &m_ctx;
};
