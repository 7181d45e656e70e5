#include "live_fixture.h"

using namespace LiveTest;

class TestLivePlayback : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(TestLivePlayback)
#include "test_live_playback.moc"
