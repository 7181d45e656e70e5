#pragma once

#include "data/picture_formats.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class MpvVideoController;
class NativeLivePlayerEngine;
class PictureFormatStore;
class VodPlayer;

// The picture format of a player with a picture: the key Z (and its button) moves it on through
// "Ajustar", "Preencher", "Esticar", "16:9", "4:3"; a short toast names it. The format is remembered
// per channel or title and put back when that one is opened again.
class PictureFormatControl : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player screens")
    // The format's name while the toast shows, else empty.
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(QString label READ label NOTIFY formatChanged)

public:
    static constexpr int kToastMs = 1500;

    explicit PictureFormatControl(PictureFormatStore *store, QObject *parent = nullptr);

    // The video output the format is written to (asked for when a format is applied).
    void follow(VodPlayer *player);
    void follow(NativeLivePlayerEngine *engine);

    // The stream about to be opened: its remembered format is applied.
    void open(const QString &address);
    Q_INVOKABLE void cycle();

    PictureFormat format() const { return m_format; }
    QString label() const { return PictureFormatStore::label(m_format); }
    QString toast() const { return m_toast; }
    void setToastMs(int ms) { m_toastTimer.setInterval(ms); }

signals:
    void toastChanged();
    void formatChanged();

private:
    void apply();

    PictureFormatStore *m_store;
    std::function<MpvVideoController *()> m_source;
    QString m_key;
    PictureFormat m_format = PictureFormat::fit;
    QString m_toast;
    QTimer m_toastTimer;
};
