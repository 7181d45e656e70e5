/*
 * Runs libmpv players for the interface thread. start() queues the core's creation on a kept
 * start-up thread, which fills a shared Startup record and queues finishStart back to the client.
 * The last MpvCore holder hands mpv_terminate_destroy to a kept teardown thread. Until the core is
 * ready, setPropertyAsync, commandAsync, observe and requestLogMessages store themselves through
 * keep(), and finishStart replays them in order. Once ready, libmpv's wakeup callback queues at
 * most one drain at a time, and drain turns each event into Qt values and signals.
 */
#include "mpv_client.h"

#include "mpv_on_demand.h"

#include <mpv/client.h>

#include <QDeadlineTimer>

#include <clocale>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {
// One thread, kept until exit, running its tasks in order. Written on the standard library's locks
// rather than on QThreadPool, whose hand-overs happen under Qt's own futexes where ThreadSanitizer
// cannot see them: every hand-over between a player and its cores is then checked.
class KeptThread
{
public:
    // The stop flag is set under the lock so the loop cannot miss it between its check and its
    // wait. The loop returns only when the queue is empty, so tasks still queued at exit run
    // before the join.
    ~KeptThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // The worker is created on the first task, so a KeptThread that never gets work owns no
    // thread. Tasks run in the order they were pushed.
    void start(std::function<void()> task)
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        m_tasks.push_back(std::move(task));
        m_wake.notify_all();
    }

    // waitMs < 0 waits for as long as it takes.
    bool waitForDone(qint64 waitMs)
    {
        // Idle means no queued task and none running. m_busy covers the gap after a task is
        // popped, when the queue is already empty but the task still runs.
        std::unique_lock lock(m_mutex);
        const auto idle = [this] { return m_tasks.empty() && !m_busy; };
        if (waitMs < 0) {
            m_idle.wait(lock, idle);
            return true;
        }
        // wait_for returns the predicate's value at timeout, so false means work remained after
        // waitMs. A waitMs of 0 only checks whether the thread is idle now.
        return m_idle.wait_for(lock, std::chrono::milliseconds(waitMs), idle);
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            // The task runs with the lock released, so start() and waitForDone can proceed
            // meanwhile. This also means a task that queues more work on this same thread does not
            // block on the non-recursive mutex.
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_busy = true;
            lock.unlock();
            task();
            task = nullptr; // its captures end here, before the wait counts the thread idle
            lock.lock();
            // m_busy is cleared under the lock, so a waiter's predicate sees it together with the
            // queue state.
            m_busy = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
    bool m_busy = false;
    bool m_stopping = false;
};

// Ending a core stops its playback and joins its threads: a noticeable moment, longer on a stalled
// network stream. The last holder may be the interface or the render thread, so it happens here.
// At exit the thread finishes what it was given.
KeptThread &teardowns()
{
    // A function-local static is built on first use and destroyed at exit, where its destructor
    // runs the remaining teardowns and joins the thread.
    static KeptThread thread;
    return thread;
}

// Where cores are made: the first one loads libmpv and its libraries, which takes long enough to
// freeze the window if the interface thread did it.
KeptThread &startups()
{
    // This is separate from the teardown thread, so a core that is slow to end does not delay
    // making the next one.
    static KeptThread thread;
    return thread;
}
} // namespace

// The handle is captured rather than this, because the MpvCore is gone by the time the task runs.
// With no handle there is nothing to end.
MpvCore::~MpvCore()
{
    if (m_handle)
        teardowns().start([handle = m_handle] { mpv_terminate_destroy(handle); });
}

// Both waits have no limit. If a Startup outlived its client, it drops its core while the start-up
// task is still counted busy. Waiting on start-ups first therefore ensures that teardown is
// already queued when the second wait begins.
void MpvCore::finishTeardowns()
{
    // A start that ends after its player went hands its core to the teardowns.
    startups().waitForDone(-1);
    teardowns().waitForDone(-1);
}

bool MpvCore::finishTeardowns(int waitMs)
{
    // One deadline spans both waits. For example, with waitMs 500 and 300 ms spent on start-ups,
    // the teardown wait gets the remaining 200 ms. A negative waitMs never expires, and its
    // remainingTime of -1 makes both waits unlimited. If the first wait fails, the second is
    // skipped.
    const QDeadlineTimer deadline(waitMs);
    return startups().waitForDone(deadline.remainingTime())
        && teardowns().waitForDone(deadline.remainingTime());
}

// What the worker made, handed to the client on the interface thread. The client may go first: then
// the core is dropped with this, and ends on the teardown thread.
struct MpvClient::Startup
{
    // Guards every field below, which the start-up thread and the client both touch.
    std::mutex mutex;
    std::condition_variable finished;
    // The worker sets this when it has finished with the record, whether or not it made a core.
    // property() waits on it through finished.
    bool done = false;
    MpvClient *client = nullptr; // cleared when the client lets go
    // This is null when creation or initialisation failed, and again after finishStart has moved
    // the core out.
    std::shared_ptr<MpvCore> core;
    // Stays empty when MpvOnDemand::load() fails.
    QString failure;
    // Each option libmpv refused, with its negative error code.
    QList<QPair<QString, int>> rejected;
};

namespace {
// Converts an mpv_node recursively into nested QVariant lists and maps. Strings are copied, so the
// result outlives the node. Formats not listed become an invalid QVariant.
QVariant fromNode(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return bool(node.u.flag);
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(fromNode(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        // If a key repeats in the map, insert keeps its last value.
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

// A null data pointer, meaning the property is unavailable, gives an invalid QVariant. Otherwise
// data points to a value of prop.format.
QVariant fromProperty(const mpv_event_property &prop)
{
    if (!prop.data)
        return {};
    switch (prop.format) {
    case MPV_FORMAT_FLAG:
        return bool(*static_cast<int *>(prop.data));
    case MPV_FORMAT_INT64:
        return qlonglong(*static_cast<int64_t *>(prop.data));
    case MPV_FORMAT_DOUBLE:
        return *static_cast<double *>(prop.data);
    case MPV_FORMAT_STRING:
        // For strings, data holds the address of a char pointer, hence the double indirection.
        return QString::fromUtf8(*static_cast<char **>(prop.data));
    case MPV_FORMAT_NODE:
        return fromNode(*static_cast<mpv_node *>(prop.data));
    default:
        return {};
    }
}

// Any reason value not listed falls out of the switch as Unknown.
MpvClient::EndReason toReason(mpv_end_file_reason reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MpvClient::EndReason::Eof;
    case MPV_END_FILE_REASON_STOP:
        return MpvClient::EndReason::Stop;
    case MPV_END_FILE_REASON_QUIT:
        return MpvClient::EndReason::Quit;
    case MPV_END_FILE_REASON_ERROR:
        return MpvClient::EndReason::Error;
    case MPV_END_FILE_REASON_REDIRECT:
        return MpvClient::EndReason::Redirect;
    }
    return MpvClient::EndReason::Unknown;
}

// Keeps the UTF-8 copies alive for the duration of one libmpv call.
struct Args
{
    // The trailing null pointer ends the array for mpv_command_async. For example, {"loadfile",
    // url} yields three pointers.
    explicit Args(const QStringList &list)
    {
        for (const QString &s : list)
            bytes.push_back(s.toUtf8());
        for (const QByteArray &b : bytes)
            pointers.push_back(b.constData());
        pointers.push_back(nullptr);
    }
    std::vector<QByteArray> bytes;
    std::vector<const char *> pointers;
};
} // namespace

MpvClient::MpvClient(QObject *parent) : QObject(parent) {}

MpvClient::~MpvClient()
{
    release();
}

// Only an Idle client starts. A client that has failed or been released stays Failed and is never
// retried.
void MpvClient::start(const Options &options)
{
    if (m_status != Status::Idle)
        return;
    m_status = Status::Starting;
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    // The task holds its own reference to the record, so it stays alive even after release() drops
    // the client's.
    m_startup = std::make_shared<Startup>();
    m_startup->client = this;
    startups().start([startup = m_startup, options] {
        {
            // A player closed before its turn came needs no core.
            std::lock_guard lock(startup->mutex);
            if (!startup->client) {
                startup->done = true;
                startup->finished.notify_all();
                return;
            }
        }
        std::shared_ptr<MpvCore> core;
        QString failure;
        QList<QPair<QString, int>> rejected;
        if (MpvOnDemand::load()) {
            if (mpv_handle *handle = mpv_create()) {
                // Owned from here, so that every way out below ends it.
                core = std::make_shared<MpvCore>(handle);
                // Options are applied in list order before mpv_initialize. A rejected one is
                // recorded and the rest are still applied, so a bad option alone does not fail the
                // start.
                for (const auto &[name, value] : options) {
                    const int rc = mpv_set_option_string(handle, name.toUtf8().constData(), value.toUtf8().constData());
                    if (rc < 0)
                        rejected.append({name, rc});
                }
                // Resetting drops the only reference, so the failed core ends on the teardown
                // thread and finishStart sees no core.
                if (const int rc = mpv_initialize(handle); rc < 0) {
                    failure = QStringLiteral("mpv initialize failed: ") + errorText(rc);
                    core.reset();
                }
            } else {
                failure = QStringLiteral("mpv_create failed");
            }
        }
        std::lock_guard lock(startup->mutex);
        startup->done = true;
        startup->core = std::move(core);
        startup->failure = failure;
        startup->rejected = rejected;
        // This check shares the lock that release() takes to clear client, so once release()
        // returns, no new finishStart is queued.
        if (startup->client)
            QMetaObject::invokeMethod(startup->client, "finishStart", Qt::QueuedConnection);
        startup->finished.notify_all();
    });
}

// Can be reached twice, from the queued call and from property(). The status and m_startup checks
// make the later call return at once. Clearing client detaches the worker's record from this
// object.
void MpvClient::finishStart()
{
    if (m_status != Status::Starting || !m_startup)
        return;
    std::shared_ptr<MpvCore> core;
    QString failure;
    QList<QPair<QString, int>> rejected;
    {
        std::lock_guard lock(m_startup->mutex);
        if (!m_startup->done)
            return;
        core = std::move(m_startup->core);
        failure = m_startup->failure;
        rejected = m_startup->rejected;
        m_startup->client = nullptr;
    }
    m_startup.reset();
    // Rejected options are reported before started or startFailed.
    for (const auto &[name, rc] : std::as_const(rejected))
        emit optionRejected(name, rc);
    // Kept calls are moved to a local first. Replaying them calls the public methods again, which
    // now find the status Ready and go to the core instead of keeping themselves again.
    std::vector<Kept> kept;
    kept.swap(m_kept);
    if (!core) {
        m_status = Status::Failed;
        emit startFailed(failure);
        for (const Kept &k : kept) {
            // Only commands given a non-zero reply id are answered, each with
            // MPV_ERROR_UNINITIALIZED and entry -1. Kept writes and observations are dropped
            // silently.
            if (k.replyId != 0 && m_status == Status::Failed)
                emit commandReply(k.replyId, MPV_ERROR_UNINITIALIZED, -1);
        }
        return;
    }
    m_status = Status::Ready;
    m_core = std::move(core);
    // The callback is installed before the replay, so events caused by replayed calls get
    // delivered.
    mpv_set_wakeup_callback(m_core->handle(), &MpvClient::onWakeup, this);
    // A listener may let go of the core (release) at any turn.
    for (const Kept &k : kept) {
        if (!m_core)
            return;
        k.call();
    }
    emit started();
    // One drain is queued directly, so events produced before or during the replay are read even
    // if no further wakeup arrives.
    if (m_core)
        onWakeup(this);
}

// A call is stored only while no core can exist yet. For Ready and Failed it returns false, and
// the caller falls through to its m_core check, which finds null when Failed.
bool MpvClient::keep(std::function<void()> call, quint64 replyId)
{
    if (m_status != Status::Idle && m_status != Status::Starting)
        return false;
    m_kept.push_back({std::move(call), replyId});
    return true;
}

// A second call finds nothing left to do: no kept calls, no start-up, no core.
void MpvClient::release()
{
    // Kept commands are dropped here without any commandReply.
    m_kept.clear();
    if (m_startup) {
        std::lock_guard lock(m_startup->mutex);
        m_startup->client = nullptr;
    }
    m_startup.reset();
    // Failed also blocks any later start() and stops further calls from being kept.
    if (m_status == Status::Idle || m_status == Status::Starting)
        m_status = Status::Failed;
    if (!m_core)
        return;
    // After this returns libmpv no longer calls onWakeup (it holds a lock around the callback).
    mpv_set_wakeup_callback(m_core->handle(), nullptr, nullptr);
    // Drops only this client's reference. A surface may still hold the core, which ends when its
    // last holder lets go.
    m_core.reset();
}

// Runs on a libmpv thread. The exchange lets only the first wakeup since the last drain post a
// call; for example, ten wakeups before drain runs queue one drain.
void MpvClient::onWakeup(void *ctx)
{
    auto *self = static_cast<MpvClient *>(ctx);
    if (self->m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(self, "drain", Qt::QueuedConnection);
}

// Each write gets a fresh id from m_lastWrite, so drain can match its reply to the property name.
void MpvClient::setPropertyAsync(const QString &name, const QVariant &value)
{
    if (keep([this, name, value] { setPropertyAsync(name, value); }))
        return;
    if (!m_core)
        return;
    const QByteArray key = name.toUtf8();
    const quint64 id = ++m_lastWrite;
    int rc = 0;
    // Int and LongLong are both sent as INT64. Any other type goes as its string form.
    switch (value.typeId()) {
    case QMetaType::Bool: {
        int flag = value.toBool() ? 1 : 0;
        rc = mpv_set_property_async(m_core->handle(), id, key.constData(), MPV_FORMAT_FLAG, &flag);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t v = value.toLongLong();
        rc = mpv_set_property_async(m_core->handle(), id, key.constData(), MPV_FORMAT_INT64, &v);
        break;
    }
    case QMetaType::Double: {
        double v = value.toDouble();
        rc = mpv_set_property_async(m_core->handle(), id, key.constData(), MPV_FORMAT_DOUBLE, &v);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        const char *data = text.constData();
        // For MPV_FORMAT_STRING, libmpv takes the address of a char pointer. libmpv copies the
        // value before returning, so locals that end with this call are enough.
        rc = mpv_set_property_async(m_core->handle(), id, key.constData(), MPV_FORMAT_STRING, &data);
        break;
    }
    }
    // A write that could not be queued is reported at once. A queued write reports only on
    // failure, when its SET_PROPERTY_REPLY arrives in drain.
    if (rc < 0)
        emit propertyWriteFailed(name, rc);
    else
        m_pendingWrites.insert(id, name);
}

// While starting, this blocks the calling thread until the worker is done, then applies the result
// through finishStart so the value comes from the new core. The queued finishStart then finds the
// status changed and returns.
QVariant MpvClient::property(const QString &name)
{
    if (m_status == Status::Starting && m_startup) {
        {
            std::unique_lock lock(m_startup->mutex);
            m_startup->finished.wait(lock, [this] { return m_startup->done; });
        }
        finishStart();
    }
    if (!m_core)
        return {};
    // Reading as a node accepts any type. fromNode copies the contents, which are freed right
    // after.
    mpv_node node;
    if (mpv_get_property(m_core->handle(), name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return {};
    QVariant v = fromNode(node);
    mpv_free_node_contents(&node);
    return v;
}

// A kept command returns 0 now. When the replayed call fails to send, the failure is emitted as a
// commandReply, since no caller is left to see the code. With replyId 0, no such reply is sent.
int MpvClient::commandAsync(const QStringList &args, quint64 replyId)
{
    const auto resend = [this, args, replyId] {
        if (const int rc = commandAsync(args, replyId); rc < 0 && replyId != 0)
            emit commandReply(replyId, rc, -1);
    };
    if (keep(resend, replyId))
        return 0;
    if (!m_core)
        return MPV_ERROR_UNINITIALIZED;
    Args a(args);
    // The Args object keeps the UTF-8 copies alive until the call returns.
    return mpv_command_async(m_core->handle(), replyId, a.pointers.data());
}

// Observations use reply id 0, and their changes arrive in drain as propertyChanged.
void MpvClient::observe(const QString &name, Format format)
{
    if (keep([this, name, format] { observe(name, format); }))
        return;
    if (!m_core)
        return;
    mpv_format f = MPV_FORMAT_NODE;
    switch (format) {
    case Format::Flag: f = MPV_FORMAT_FLAG; break;
    case Format::Int64: f = MPV_FORMAT_INT64; break;
    case Format::Double: f = MPV_FORMAT_DOUBLE; break;
    case Format::String: f = MPV_FORMAT_STRING; break;
    case Format::Node: break;
    }
    if (const int rc = mpv_observe_property(m_core->handle(), 0, name.toUtf8().constData(), f); rc < 0)
        emit observeFailed(name, rc);
}

void MpvClient::requestLogMessages(const char *minLevel)
{
    if (keep([this, minLevel] { requestLogMessages(minLevel); }))
        return;
    if (m_core)
        mpv_request_log_messages(m_core->handle(), minLevel);
}

// This works before any core exists, because mpv_error_string answers even without the library.
QString MpvClient::errorText(int error)
{
    return QString::fromUtf8(mpv_error_string(error));
}

// The flag is cleared first, so a wakeup arriving while this loop runs queues another drain
// instead of being lost.
void MpvClient::drain()
{
    m_drainQueued.store(false);
    // A handler may release the core (dispose from a listener), so re-check on every turn.
    while (m_core) {
        // A timeout of 0 polls without blocking, and MPV_EVENT_NONE means the queue is empty.
        mpv_event *event = mpv_wait_event(m_core->handle(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *prop = static_cast<mpv_event_property *>(event->data);
            const QString name = QString::fromUtf8(prop->name);
            emit propertyChanged(name, fromProperty(*prop));
            break;
        }
        case MPV_EVENT_START_FILE:
            emit startFile(static_cast<mpv_event_start_file *>(event->data)->playlist_entry_id);
            break;
        case MPV_EVENT_FILE_LOADED:
            emit fileLoaded();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            emit playbackRestart();
            break;
        case MPV_EVENT_END_FILE: {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            emit endFile(end->playlist_entry_id, toReason(end->reason), end->error);
            break;
        }
        case MPV_EVENT_COMMAND_REPLY: {
            // The entry id stays -1 unless the command's result map holds an int64
            // playlist_entry_id, as loadfile's does.
            qint64 entryId = -1;
            const auto *cmd = static_cast<mpv_event_command *>(event->data);
            if (cmd && cmd->result.format == MPV_FORMAT_NODE_MAP) {
                const mpv_node_list *map = cmd->result.u.list;
                for (int i = 0; i < map->num; ++i) {
                    if (qstrcmp(map->keys[i], "playlist_entry_id") == 0 && map->values[i].format == MPV_FORMAT_INT64)
                        entryId = map->values[i].u.int64;
                }
            }
            emit commandReply(event->reply_userdata, event->error, entryId);
            break;
        }
        case MPV_EVENT_SET_PROPERTY_REPLY: {
            // take removes the pending id, so each reply is matched once.
            const QString name = m_pendingWrites.take(event->reply_userdata);
            if (event->error < 0)
                emit propertyWriteFailed(name, event->error);
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *msg = static_cast<mpv_event_log_message *>(event->data);
            // trimmed drops surrounding whitespace, such as the message's final newline.
            emit logMessage(QString::fromUtf8(msg->prefix), QString::fromUtf8(msg->level),
                            QString::fromUtf8(msg->text).trimmed());
            break;
        }
        default:
            break;
        }
    }
}
