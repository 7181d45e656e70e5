#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// "http://127.0.0.1:<port>" for a loopback port nobody listens on: connections to it are refused.
inline QString closedLocalAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
