#pragma once

#include "data/desktop_audio.h"
#include "data/player_prefs.h"
#include "platform/keep_awake.h"
#include "player_context.h"
#include "storage/secure_storage_helper.h"
#include "storage/storage_service.h"
#include "support/temp_store.h"

// What a player needs around it, as the application gives it: a real store and preferences, silent
// audio output.
struct PlayerRig
{
    TempStore store;
    StorageService settings{*store.storage};
    SecureStorageHelper helper{*store.storage};
    DecoderPrefs decoder{helper};
    VodPlayerPrefs vodPrefs{helper};
    LivePlayerPrefs livePrefs{helper, decoder};
    CompatibilityModePrefs compat{helper};
    DesktopAudio audio{settings};
    FakeKeepAwake keepAwake;
    PlayerContext context{audio, decoder, vodPrefs, livePrefs, compat, keepAwake, {}, {},
                          {{QStringLiteral("ao"), QStringLiteral("null")}}};
};
