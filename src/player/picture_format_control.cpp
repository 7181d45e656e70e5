/*
 * Holds the picture format of one player and writes it to whichever video controller its source
 * returns when the format is applied. open loads the format remembered for an address, cycle steps
 * it on and stores it, and a single-shot timer clears the toast that cycle sets.
 */
#include "picture_format_control.h"

#include "mpv_video_controller.h"
#include "native_live_player_engine.h"
#include "vod_player.h"

PictureFormatControl::PictureFormatControl(PictureFormatStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(kToastMs);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] {
        m_toast.clear();
        emit toastChanged();
    });
}

void PictureFormatControl::follow(VodPlayer *player)
{
    QPointer<VodPlayer> guard(player);
    // The guard makes the source return null once the player is destroyed, so apply then does
    // nothing.
    m_source = [guard]() -> MpvVideoController * {
        NativeLivePlayerEngine *engine = guard ? guard->engine() : nullptr;
        return engine ? engine->desktopVideoController() : nullptr;
    };
}

void PictureFormatControl::follow(NativeLivePlayerEngine *engine)
{
    QPointer<NativeLivePlayerEngine> guard(engine);
    m_source = [guard]() -> MpvVideoController * { return guard ? guard->desktopVideoController() : nullptr; };
}

void PictureFormatControl::open(const QString &address)
{
    m_key = PictureFormatStore::keyForAddress(address);
    const PictureFormat remembered = m_store ? m_store->get(m_key) : PictureFormat::fit;
    // apply runs either way, so the controller is written even when the remembered format equals
    // the current one; only the signal depends on a change.
    const bool changed = remembered != m_format;
    m_format = remembered;
    apply();
    if (changed)
        emit formatChanged();
}

void PictureFormatControl::cycle()
{
    m_format = PictureFormatStore::next(m_format);
    apply();
    // Without a key (before any open) the new format is applied but not remembered.
    if (m_store && !m_key.isEmpty())
        m_store->set(m_key, m_format);
    m_toast = label();
    // start restarts a running timer, so the toast lasts the full interval after the last press.
    m_toastTimer.start();
    emit formatChanged();
    emit toastChanged();
}

void PictureFormatControl::apply()
{
    if (MpvVideoController *controller = m_source ? m_source() : nullptr)
        controller->setPictureFormat(m_format);
}
