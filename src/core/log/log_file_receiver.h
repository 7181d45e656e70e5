#pragma once

#include <QString>
#include <QVariant>

// The desktop host's side of "velkaran/log": appends each line to a file in the data folder so a
// user can send it when something goes wrong. The file is capped; when it grows past the cap it is
// moved aside to "<name>.1" (replacing the older one) and a new file is started.
class LogFileReceiver
{
public:
    static constexpr qint64 kDefaultCapBytes = 1024 * 1024;

    explicit LogFileReceiver(QString path, qint64 capBytes = kDefaultCapBytes);

    // Receiver entry point for HostChannels: method "log" with {"tag", "msg"}.
    QVariant operator()(const QString &method, const QVariant &arguments);

    QString path() const { return m_path; }

private:
    QString m_path;
    qint64 m_cap;
};
