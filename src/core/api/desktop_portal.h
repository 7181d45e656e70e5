#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The login's server discovery and line probe, with its own HTTP client:
// header "User-Agent: VelkaranPlayer/7", connection limit 10 s, receive limit 12 s, and every answer
// with a status up to 499 taken as a response.
//
// Construct once (AppContext owns it):
//     DesktopPortal portal;                                   // addresses from build settings + env
//     DesktopPortal portal(DesktopPortal::Addresses{disc, cfg}, limits);   // tests
// Await from a coroutine or with QCoro::waitFor in a test; nothing throws.
class DesktopPortal : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kUserAgent = "VelkaranPlayer/7";

    // Absolute base addresses (scheme included, no trailing "/").
    struct Addresses
    {
        QString discovery; // answers "/api/server"
        QString config;    // answers "/api/config"

        // The build settings, overridden by VELKARAN_DISCOVERY_PORTAL / VELKARAN_CONFIG_PORTAL when
        // those are set and not empty.
        static Addresses fromEnvironment();
    };

    struct Limits
    {
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds receive{12000};
        qint64 maxBodyBytes = 4 * 1024 * 1024; // portal and probe answers are small
    };

    explicit DesktopPortal(QObject *parent = nullptr);
    DesktopPortal(Addresses addresses, QObject *parent = nullptr);
    DesktopPortal(Addresses addresses, Limits limits, QObject *parent = nullptr);
    // The application's one network manager; without it the portal makes its own on the first request.
    void useNetwork(QNetworkAccessManager *network) { m_network = network; }
    ~DesktopPortal() override;

    // Zero to two server addresses: the discovery portal's first, then the configuration portal's
    // when different. Never fails.
    QCoro::Task<QStringList> serverCandidates();

    // true: the line was accepted ("auth" of "user_info" has the text form "1"); false: rejected
    // (any other "auth", or no "user_info" object with status 401/403); none: no usable answer.
    QCoro::Task<std::optional<bool>> xtreamLogin(QString server, QString username, QString password);

    // The body as a JSON object, or none (whatever content type was declared).
    static std::optional<QJsonObject> _json(const QByteArray &body);
    // Without surrounding white space and without trailing "/" characters.
    static QString _trimSlash(const QString &text);

    const Addresses &addresses() const { return m_addresses; }

private:
    struct Answer
    {
        bool ok = false; // a status up to 499 arrived
        int status = 0;
        QByteArray body;
        QString error; // why no usable answer arrived, secrets masked ("" when ok)
    };
    QCoro::Task<Answer> get(QUrl url);
    QCoro::Task<QString> portalServer(QUrl url);

    Addresses m_addresses;
    Limits m_limits;
    QNetworkAccessManager *m_network = nullptr;
};
