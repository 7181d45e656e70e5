#pragma once

#include "mini_chrome_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppWindow;
class DesktopAudio;

// What the frame around every screen shows: in mini mode the whole interface laid out at the design
// size and scaled down, with a chrome made afresh for each mini session; otherwise the window as it is.
class MiniPlayerFrameModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(bool mini READ mini NOTIFY miniChanged)
    Q_PROPERTY(MiniChromeModel *chrome READ chrome NOTIFY miniChanged)
    Q_PROPERTY(double designWidth READ designWidth CONSTANT)
    Q_PROPERTY(double designHeight READ designHeight CONSTANT)

public:
    static constexpr double kDesignWidth = 1280;
    static constexpr double kDesignHeight = 720;

    // `close` is the chrome's close action: ask the navigator to close the top screen if it allows.
    MiniPlayerFrameModel(AppWindow &window, DesktopAudio &audio, std::function<void()> close,
                         QObject *parent = nullptr);

    bool mini() const;
    double designWidth() const { return kDesignWidth; }
    double designHeight() const { return kDesignHeight; }
    MiniChromeModel *chrome() const { return m_chrome; }

    // The uniform scale of the design-size layout in a mini window of this size.
    Q_INVOKABLE static double scale(double width, double height);

signals:
    void miniChanged();

private:
    void miniModeChanged(bool on);

    AppWindow &m_window;
    DesktopAudio &m_audio;
    std::function<void()> m_close;
    QPointer<MiniChromeModel> m_chrome;
};
