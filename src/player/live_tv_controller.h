#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The link through which the home shell and the movie and series screens pause, resume or float the
// live player without holding the live TV screen. One per process, owned by the composition root.
class LiveTvController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("one per process, from the composition root")
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    using Callback = std::function<void()>;
    using QObject::QObject;

    void registerCallbacks(Callback onEnterPiP, Callback onPause, Callback onResume);
    Q_INVOKABLE void unregister();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void enterPiP();
    Q_INVOKABLE void setPlaying();

    bool isPlaying() const { return m_isPlaying; }
    bool hasScreen() const { return m_onPause || m_onResume || m_onEnterPiP; }

signals:
    void isPlayingChanged(bool isPlaying);

private:
    void setIsPlaying(bool playing);

    Callback m_onEnterPiP;
    Callback m_onPause;
    Callback m_onResume;
    bool m_isPlaying = false;
};
