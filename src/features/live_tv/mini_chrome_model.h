#pragma once

#include "window/mini_channel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppWindow;
class DesktopAudio;

// The channel list of the mini player: rows from the channel source, each with its programme on now
// once asked for (the source answers each channel at most once per mini session).
class MiniChannelListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the mini chrome")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, LogoRole, CurrentRole, NowPlayingRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<MiniChannel> rows, std::optional<int> current);
    void setNowPlaying(int id, const QString &title);
    int indexOf(int id) const;
    int idAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0; }

private:
    QList<MiniChannel> m_rows;
    std::optional<int> m_current;
    QHash<int, QString> m_nowPlaying;
};

// The mini player's chrome: visibility with its 3-second hide rule, the top bar's actions, the volume
// slider's geometry, scroll-wheel zapping and the channel list. Exists only while in mini mode.
class MiniChromeModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the mini-player frame for each mini session")
    Q_PROPERTY(int hideMs MEMBER m_hideMs)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY chromeVisibleChanged)
    Q_PROPERTY(bool listShown READ listShown NOTIFY listShownChanged)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY sourceChanged)
    Q_PROPERTY(bool hasZap READ hasZap NOTIFY sourceChanged)
    Q_PROPERTY(bool onTop READ onTop NOTIFY onTopChanged)
    Q_PROPERTY(double volume READ volume NOTIFY audioChanged)
    Q_PROPERTY(QString muteIcon READ muteIcon NOTIFY audioChanged)
    Q_PROPERTY(double fillWidth READ fillWidth NOTIFY audioChanged)
    Q_PROPERTY(double knobX READ knobX NOTIFY audioChanged)
    Q_PROPERTY(MiniChannelListModel *channels READ channels CONSTANT)

public:
    static constexpr int kHideMs = 3000;
    static constexpr double kSliderWidth = 110;
    static constexpr double kKnobTravel = 98;
    static constexpr double kRowHeight = 48;
    static constexpr double kWheelNotch = 120;

    MiniChromeModel(AppWindow &window, DesktopAudio &audio, QObject *parent = nullptr);

    // The slider value for a press or drag at x points.
    Q_INVOKABLE static double sliderValue(double x);
    // The list's width for a window of this width.
    Q_INVOKABLE static double listWidth(double windowWidth);

    bool chromeVisible() const { return m_visible; }
    bool listShown() const { return m_listShown; }
    bool hasSource() const;
    bool hasZap() const;
    bool onTop() const;
    double volume() const;
    QString muteIcon() const;
    double fillWidth() const { return kSliderWidth * fraction(); }
    double knobX() const { return kKnobTravel * fraction(); }
    MiniChannelListModel *channels() const { return m_channels; }

    Q_INVOKABLE void poke();
    Q_INVOKABLE void pointerMoved() { poke(); }
    // One zap per notch (120 units of vertical angle), however the wheel or touchpad splits it up;
    // forwards the event's angleDelta as it is. Horizontal movement zaps nothing.
    Q_INVOKABLE void wheel(QPointF angleDelta);
    Q_INVOKABLE void toggleList();
    Q_INVOKABLE void previousChannel();
    Q_INVOKABLE void nextChannel();
    Q_INVOKABLE void toggleOnTop();
    Q_INVOKABLE void openFull();
    Q_INVOKABLE void close();
    Q_INVOKABLE void doubleClicked();
    Q_INVOKABLE void dragStarted();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void sliderAt(double x);
    // The end of a press or drag on the slider: the level is stored now.
    Q_INVOKABLE void sliderReleased();
    Q_INVOKABLE void chooseChannel(int row);
    Q_INVOKABLE void requestNowPlaying(int row);
    // A row left the list: its programme, if not asked of the server yet, is no longer wanted.
    Q_INVOKABLE void releaseNowPlaying(int channelId);
    // Where the list jumps so the current channel is centred; -1 when it is not in the list.
    Q_INVOKABLE double centredOffset(double viewportHeight, double maxOffset) const;

signals:
    void chromeVisibleChanged();
    void listShownChanged();
    void sourceChanged();
    void onTopChanged();
    void audioChanged();
    // The frame's close action.
    void closeRequested();
    // After the list was opened and drawn: centre the current channel.
    void centreListRequested();

private:
    double fraction() const;
    void zap(int direction);
    void refreshList();

    QPointer<AppWindow> m_window;
    QPointer<DesktopAudio> m_audio;
    QTimer m_hideTimer;
    int m_hideMs = kHideMs;
    bool m_visible = true;
    bool m_listShown = false;
    MiniChannelListModel *m_channels;
    QHash<int, bool> m_asked;
    QHash<int, QObject *> m_wanted; // channel id -> what keeps its pending request wanted
    double m_wheelRest = 0; // vertical angle not yet turned into a zap
};
