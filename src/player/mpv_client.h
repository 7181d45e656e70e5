#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <memory>

struct mpv_handle;

// Owner of one libmpv core. Shared, because the render context of a video surface (which lives on the
// render thread) must be freed before the core is destroyed: the surface holds a reference until then.
// The last holder lets go at once; the core ends on a thread of its own.
class MpvCore
{
public:
    explicit MpvCore(mpv_handle *handle) : m_handle(handle) {}
    ~MpvCore();
    // Waits until every core let go of so far has ended.
    static void finishTeardowns();
    // The same, for at most waitMs; false when a core is still ending (a stream that will not stop).
    static bool finishTeardowns(int waitMs);
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;
    mpv_handle *handle() const { return m_handle; }

private:
    mpv_handle *m_handle;
};

// One libmpv player on the interface thread. libmpv's wakeup callback only queues a drain of
// mpv_wait_event(0) here; every event is turned into value types before it is emitted, because
// libmpv frees the event data at the next wait. Once the core runs, nothing waits for it: property
// writes and commands are queued (*Async) and their results come back as events; property() is the
// one call that waits, for checks only.
class MpvClient : public QObject
{
    Q_OBJECT

public:
    enum class Format { Flag, Int64, Double, String, Node };
    enum class EndReason { Eof, Stop, Quit, Error, Redirect, Unknown };
    Q_ENUM(EndReason)

    explicit MpvClient(QObject *parent = nullptr);
    ~MpvClient() override;

    bool isValid() const { return m_core != nullptr; }
    // Options given before initialize(); returns the libmpv error code (0 = success).
    int setOption(const QString &name, const QString &value);
    int initialize();
    // A failure is reported by propertyWriteFailed.
    void setPropertyAsync(const QString &name, const QVariant &value);
    // Waits for the core: checks and tests only. Invalid when unavailable.
    QVariant property(const QString &name) const;
    int commandAsync(const QStringList &args, quint64 replyId);
    // Returns the libmpv error code (0 = success).
    int observe(const QString &name, Format format);
    void requestLogMessages(const char *minLevel);
    static QString errorText(int error);

    std::shared_ptr<MpvCore> core() const { return m_core; }
    // Stops event delivery and lets go of the core; the core ends when no surface holds it anymore.
    void release();

signals:
    void propertyChanged(const QString &name, const QVariant &value);
    void startFile(qint64 entryId);
    void fileLoaded();
    void playbackRestart();
    void endFile(qint64 entryId, MpvClient::EndReason reason, int error);
    // entryId: the playlist entry a loadfile created, or -1.
    void commandReply(quint64 replyId, int error, qint64 entryId);
    void logMessage(const QString &prefix, const QString &level, const QString &text);
    void propertyWriteFailed(const QString &name, int error);

private:
    Q_INVOKABLE void drain();
    static void onWakeup(void *ctx);

    std::shared_ptr<MpvCore> m_core;
    std::atomic<bool> m_drainQueued{false};
    quint64 m_lastWrite = 0;
    QHash<quint64, QString> m_pendingWrites; // reply id -> property name
};
