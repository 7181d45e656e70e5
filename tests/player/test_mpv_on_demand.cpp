// libmpv and its libraries join the process with the first player, not at start.
#include "mpv_client.h"
#include "mpv_library.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

namespace {
// Reads Linux's /proc/self/maps and reports whether any mapping's path contains "libmpv.so",
// meaning the library is loaded into this process.
bool mapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libmpv.so");
}
} // namespace

class TestMpvOnDemand : public QObject
{
    Q_OBJECT

private slots:
    void openedByTheFirstPlayer()
    {
        // Neither prepare() nor constructing a client maps the library. Only start() does, and the
        // client's status then reaches Ready.
        MpvLibrary::prepare();
        QVERIFY(!mapped());
        MpvClient client;
        QVERIFY(!mapped());
        client.start({{QStringLiteral("ao"), QStringLiteral("null")}});
        QTRY_COMPARE(client.status(), MpvClient::Status::Ready);
        QVERIFY(mapped());
        QVERIFY(client.isValid());
    }
};

QTEST_GUILESS_MAIN(TestMpvOnDemand)
#include "test_mpv_on_demand.moc"
