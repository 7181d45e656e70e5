#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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
    // The same, for at most waitMs (cores still being made count too); false when a core is still
    // starting or ending (a stream that will not stop).
    static bool finishTeardowns(int waitMs);
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;
    mpv_handle *handle() const { return m_handle; }

private:
    mpv_handle *m_handle;
};

// One libmpv player on the interface thread. Loading libmpv (some two hundred libraries the first
// time), creating the core and initialising it happen on a worker thread after start(): the window
// keeps drawing meanwhile. Calls made before the core runs are kept and replayed in order once it
// does; if it never does, the commands that asked for a reply are answered with an error.
// libmpv's wakeup callback only queues a drain of mpv_wait_event(0) here; every event is turned into
// value types before it is emitted, because libmpv frees the event data at the next wait. Once the
// core runs, nothing waits for it: property writes and commands are queued (*Async) and their results
// come back as events; property() is the one call that waits, for checks only.
class MpvClient : public QObject
{
    Q_OBJECT

public:
    enum class Format { Flag, Int64, Double, String, Node };
    enum class EndReason { Eof, Stop, Quit, Error, Redirect, Unknown };
    Q_ENUM(EndReason)
    enum class Status { Idle, Starting, Ready, Failed };
    using Options = QList<QPair<QString, QString>>;

    explicit MpvClient(QObject *parent = nullptr);
    ~MpvClient() override;

    // Creates the core with these options (applied in order before it is initialised) on a worker
    // thread; started or startFailed follows. Once only.
    void start(const Options &options);
    Status status() const { return m_status; }
    bool isValid() const { return m_core != nullptr; }
    // A failure is reported by propertyWriteFailed.
    void setPropertyAsync(const QString &name, const QVariant &value);
    // Waits for the core, and for its start if that is still going on: checks and tests only. Invalid
    // when unavailable.
    QVariant property(const QString &name);
    // The libmpv error code of sending it (0 = sent, or kept until the core runs).
    int commandAsync(const QStringList &args, quint64 replyId);
    // A failure is reported by observeFailed.
    void observe(const QString &name, Format format);
    void requestLogMessages(const char *minLevel);
    static QString errorText(int error);

    std::shared_ptr<MpvCore> core() const { return m_core; }
    // Stops event delivery and lets go of the core; the core ends when no surface holds it anymore.
    // A core still being made is ended as soon as it exists.
    void release();

signals:
    void started();
    // why is empty when the library itself could not be used: the loader has said why, once.
    void startFailed(const QString &why);
    void optionRejected(const QString &name, int error);
    void observeFailed(const QString &name, int error);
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
    struct Startup;
    struct Kept
    {
        std::function<void()> call;
        quint64 replyId = 0; // a command that expects a reply
    };

    Q_INVOKABLE void drain();
    Q_INVOKABLE void finishStart();
    static void onWakeup(void *ctx);
    bool keep(std::function<void()> call, quint64 replyId = 0);

    Status m_status = Status::Idle;
    std::shared_ptr<Startup> m_startup;
    std::vector<Kept> m_kept;
    std::shared_ptr<MpvCore> m_core;
    std::atomic<bool> m_drainQueued{false};
    quint64 m_lastWrite = 0;
    QHash<quint64, QString> m_pendingWrites; // reply id -> property name
};
