#include "mpv_client.h"

#include <mpv/client.h>

#include <QThreadPool>

#include <clocale>

namespace {
// Ending a core stops its playback and joins its threads: a noticeable moment, longer on a stalled
// network stream. The last holder may be the interface or the render thread, so it happens here.
// One thread, kept: teardowns are rare and need no parallelism. At exit the pool waits for them.
struct TeardownPool : QThreadPool
{
    TeardownPool()
    {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};

QThreadPool &teardowns()
{
    static TeardownPool pool;
    return pool;
}
} // namespace

MpvCore::~MpvCore()
{
    if (m_handle)
        teardowns().start([handle = m_handle] { mpv_terminate_destroy(handle); });
}

void MpvCore::finishTeardowns()
{
    teardowns().waitForDone();
}

bool MpvCore::finishTeardowns(int waitMs)
{
    return teardowns().waitForDone(waitMs);
}

namespace {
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
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), fromNode(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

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
        return QString::fromUtf8(*static_cast<char **>(prop.data));
    case MPV_FORMAT_NODE:
        return fromNode(*static_cast<mpv_node *>(prop.data));
    default:
        return {};
    }
}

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

MpvClient::MpvClient(QObject *parent) : QObject(parent)
{
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle)
        return;
    m_core = std::make_shared<MpvCore>(handle);
    mpv_set_wakeup_callback(handle, &MpvClient::onWakeup, this);
}

MpvClient::~MpvClient()
{
    release();
}

void MpvClient::release()
{
    if (!m_core)
        return;
    // After this returns libmpv no longer calls onWakeup (it holds a lock around the callback).
    mpv_set_wakeup_callback(m_core->handle(), nullptr, nullptr);
    m_core.reset();
}

void MpvClient::onWakeup(void *ctx)
{
    auto *self = static_cast<MpvClient *>(ctx);
    if (self->m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(self, "drain", Qt::QueuedConnection);
}

int MpvClient::setOption(const QString &name, const QString &value)
{
    if (!m_core)
        return MPV_ERROR_UNINITIALIZED;
    return mpv_set_option_string(m_core->handle(), name.toUtf8().constData(), value.toUtf8().constData());
}

int MpvClient::initialize()
{
    return m_core ? mpv_initialize(m_core->handle()) : MPV_ERROR_UNINITIALIZED;
}

void MpvClient::setPropertyAsync(const QString &name, const QVariant &value)
{
    if (!m_core)
        return;
    const QByteArray key = name.toUtf8();
    const quint64 id = ++m_lastWrite;
    int rc = 0;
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
        rc = mpv_set_property_async(m_core->handle(), id, key.constData(), MPV_FORMAT_STRING, &data);
        break;
    }
    }
    if (rc < 0)
        emit propertyWriteFailed(name, rc);
    else
        m_pendingWrites.insert(id, name);
}

QVariant MpvClient::property(const QString &name) const
{
    if (!m_core)
        return {};
    mpv_node node;
    if (mpv_get_property(m_core->handle(), name.toUtf8().constData(), MPV_FORMAT_NODE, &node) < 0)
        return {};
    QVariant v = fromNode(node);
    mpv_free_node_contents(&node);
    return v;
}

int MpvClient::commandAsync(const QStringList &args, quint64 replyId)
{
    if (!m_core)
        return MPV_ERROR_UNINITIALIZED;
    Args a(args);
    return mpv_command_async(m_core->handle(), replyId, a.pointers.data());
}

int MpvClient::observe(const QString &name, Format format)
{
    if (!m_core)
        return MPV_ERROR_UNINITIALIZED;
    mpv_format f = MPV_FORMAT_NODE;
    switch (format) {
    case Format::Flag: f = MPV_FORMAT_FLAG; break;
    case Format::Int64: f = MPV_FORMAT_INT64; break;
    case Format::Double: f = MPV_FORMAT_DOUBLE; break;
    case Format::String: f = MPV_FORMAT_STRING; break;
    case Format::Node: break;
    }
    return mpv_observe_property(m_core->handle(), 0, name.toUtf8().constData(), f);
}

void MpvClient::requestLogMessages(const char *minLevel)
{
    if (m_core)
        mpv_request_log_messages(m_core->handle(), minLevel);
}

QString MpvClient::errorText(int error)
{
    return QString::fromUtf8(mpv_error_string(error));
}

void MpvClient::drain()
{
    m_drainQueued.store(false);
    // A handler may release the core (dispose from a listener), so re-check on every turn.
    while (m_core) {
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
            const QString name = m_pendingWrites.take(event->reply_userdata);
            if (event->error < 0)
                emit propertyWriteFailed(name, event->error);
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *msg = static_cast<mpv_event_log_message *>(event->data);
            emit logMessage(QString::fromUtf8(msg->prefix), QString::fromUtf8(msg->level),
                            QString::fromUtf8(msg->text).trimmed());
            break;
        }
        default:
            break;
        }
    }
}
