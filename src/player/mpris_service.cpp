/*
 * Publishes the player on the session bus under MPRIS. publish checks the bus, exports both
 * adaptors at the fixed object path and claims a service name, yielding nullptr and no object if
 * any step fails. setMetadata and setPlaybackStatus store the values the adaptors read and
 * announce changes with a PropertiesChanged signal, but only while registered. withdraw undoes the
 * registration once, and the destructor calls it.
 */
#include "mpris_service.h"

#include "build_settings.h"
#include "log/console.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {
// A bus name may hold letters, digits and "_" in each element.
QString busElement(const QString &text)
{
    // Keeps only ASCII letters, digits and underscores, e.g. "my-app 2" becomes "myapp2", and a
    // name with nothing left becomes "player".
    QString out;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("player") : out;
}

QString trackPath(const QString &id)
{
    // Each character that is not an ASCII letter or digit becomes an underscore, e.g. "a.b-1"
    // gives "a_b_1", and an empty id maps to the MPRIS NoTrack path.
    QString safe;
    for (const QChar c : id) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            safe += c;
        else
            safe += QLatin1Char('_');
    }
    return safe.isEmpty() ? QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                          : QStringLiteral("/org/velkaran/station/") + safe;
}
} // namespace

MprisService *MprisService::publish(const QString &identity, QObject *parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    auto *service = new MprisService(bus, identity, parent);
    if (!service->registerOnBus()) {
        // Deleting on failure means callers only ever get a published service or nullptr.
        delete service;
        return nullptr;
    }
    return service;
}

MprisService::MprisService(QDBusConnection bus, QString identity, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_identity(std::move(identity))
{
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService()
{
    withdraw();
}

bool MprisService::registerOnBus()
{
    if (!m_bus.registerObject(QLatin1String(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    const QString base = QLatin1String(kServicePrefix) + busElement(QCoreApplication::applicationName());
    // A second instance of the program takes a name of its own.
    for (const QString &name : {base, base + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid())}) {
        // The first name that registers wins, so the suffixed one is used only when the plain name
        // is already held elsewhere.
        if (m_bus.registerService(name)) {
            m_service = name;
            m_registered = true;
            consoleLine(QStringLiteral("[MPRIS] published as ") + name);
            return true;
        }
    }
    // If neither name can be claimed the object is unregistered again, so nothing stays half
    // published.
    m_bus.unregisterObject(QLatin1String(kObjectPath));
    return false;
}

void MprisService::withdraw()
{
    if (!m_registered)
        return;
    // Cleared before unregistering, so a later call, such as the destructor's after an explicit
    // withdraw, returns early.
    m_registered = false;
    m_bus.unregisterObject(QLatin1String(kObjectPath));
    m_bus.unregisterService(m_service);
    consoleLine(QStringLiteral("[MPRIS] withdrawn"));
}

QString MprisService::playbackStatus() const
{
    switch (m_status) {
    case Playing: return QStringLiteral("Playing");
    case Paused: return QStringLiteral("Paused");
    case Stopped: break;
    }
    return QStringLiteral("Stopped");
}

void MprisService::setMetadata(const MediaMetadata &metadata)
{
    // The artist goes out as a one-element string list, and artUrl is added only when it is
    // non-empty.
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath(metadata.id)))},
                    {QStringLiteral("xesam:title"), metadata.title},
                    {QStringLiteral("xesam:artist"), QStringList{metadata.artist}}};
    if (!metadata.artUri.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), metadata.artUri);
    m_metadata = map;
    announce({{QStringLiteral("Metadata"), m_metadata}});
}

void MprisService::setPlaybackStatus(Status status)
{
    // An unchanged status sends no signal.
    if (status == m_status)
        return;
    m_status = status;
    announce({{QStringLiteral("PlaybackStatus"), playbackStatus()}});
}

void MprisService::announce(const QVariantMap &changed)
{
    if (!m_registered)
        return;
    // The PropertiesChanged arguments are the interface name, the changed map and an empty list of
    // invalidated names.
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << QLatin1String(kPlayerInterface) << changed << QStringList();
    m_bus.send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}

// The desktop entry's name without ".desktop", so the media controls show the application's icon.
QString MprisRootAdaptor::desktopEntry() const
{
    return QString::fromLatin1(BuildSettings::kAppId);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service) : QDBusAbstractAdaptor(service), m_service(service) {}
