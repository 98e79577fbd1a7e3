#include "link/comm_port.h"
#include "link/device_session.h"
#include "link/link_statistics.h"
#include "link/loopback_transport.h"
#include "modbus_bytes.h"

#include <QSignalSpy>
#include <QTest>

// The link's counters after a scripted run on the in-memory line: a good reply, a time-out, a
// reply with a bad CRC and an exception reply, each counted once under its own name.
class LinkStatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void eachOutcomeIsCountedUnderItsName();
    void requestsThatNeverWentOutAreNotCounted();

private:
    void takeReplies();
    void submit(const char* frameHex);
    // Submits the request, delivers `reply` (none when empty) and waits until the wait ends.
    void exchange(const char* frameHex, const QByteArray& reply);

    CommPort* port_ = nullptr;
    LoopbackTransport* line_ = nullptr;
    DeviceSession* session_ = nullptr;
    LinkStatistics* statistics_ = nullptr;
    int finished_ = 0;
};

void LinkStatisticsTest::init() {
    port_ = new CommPort(this);
    auto line = std::make_unique<LoopbackTransport>();
    line_ = line.get();
    port_->useTransport(std::move(line));
    QVERIFY(port_->setPortOpen(true));
    session_ = new DeviceSession(*port_, this);
    session_->setReplyTimeoutMs(100);
    statistics_ = new LinkStatistics(*session_, this);
    connect(port_, &CommPort::OnComm, this, &LinkStatisticsTest::takeReplies);
    connect(session_, &DeviceSession::finished, this, [this] { ++finished_; });
}

void LinkStatisticsTest::cleanup() {
    delete statistics_;
    delete session_;
    delete port_;
    finished_ = 0;
}

void LinkStatisticsTest::takeReplies() {
    session_->take(port_->input());
}

void LinkStatisticsTest::submit(const char* frameHex) {
    Request request;
    request.frame = withCrc(frameHex);
    QVERIFY(session_->submit(request) != 0);
}

void LinkStatisticsTest::exchange(const char* frameHex, const QByteArray& reply) {
    const int before = finished_;
    submit(frameHex);
    // The device answers once the request is on the line (after a time-out, the session waits
    // for the line to fall quiet first).
    QTRY_VERIFY(session_->waiting());
    if (!reply.isEmpty())
        line_->deliver(reply);
    QTRY_COMPARE(finished_, before + 1);
}

void LinkStatisticsTest::eachOutcomeIsCountedUnderItsName() {
    QSignalSpy changed(statistics_, &LinkStatistics::changed);
    QByteArray badCrc = withCrc("0103020A00");
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x55);

    exchange("010300030001", withCrc("0103020A00"));
    exchange("010300020001", {});
    exchange("010300030001", badCrc);
    exchange("010300990001", withCrc("018302"));
    exchange("010300030001", withCrc("0103020A00"));

    const LinkStatistics::Counts& c = statistics_->counts();
    QCOMPARE(c.sent, 5u);
    QCOMPARE(c.replies, 2u);
    QCOMPARE(c.noReply, 1u);
    QCOMPARE(c.badCrc, 1u);
    QCOMPARE(c.exceptions, 1u);
    // The round trip is that of the answers: the good replies and the exception.
    QCOMPARE(c.timed, 3u);
    QVERIFY(c.lastRoundTripMs > 0);
    QVERIFY(c.totalRoundTripMs >= c.lastRoundTripMs);
    QVERIFY(c.averageRoundTripMs() < 100); // no time-out went into it
    QCOMPARE(changed.size(), 10);          // as each request went out and as it ended
    QVERIFY(statisticsText(c).startsWith(
        u"Sent 5  Replies 2  No reply 1  Bad CRC 1  Exceptions 1  Round trip "));
    // The short form names every kind of trouble there was, and no more.
    QVERIFY(compactStatisticsText(c).startsWith(u"5 sent, 2 ok, 1 no reply, 1 bad CRC, 1 exc., "));

    statistics_->reset();
    QCOMPARE(
        statisticsText(statistics_->counts()),
        QStringLiteral("Sent 0  Replies 0  No reply 0  Bad CRC 0  Exceptions 0  Round trip -"));
    QCOMPARE(compactStatisticsText(statistics_->counts()), QStringLiteral("0 sent, 0 ok"));
}

void LinkStatisticsTest::requestsThatNeverWentOutAreNotCounted() {
    submit("010300030001");
    submit("010300020001"); // queued behind the first
    // The first went out before the reset: its reply is not counted against a later send.
    statistics_->reset();
    line_->deliver(withCrc("0103020A00"));
    QTRY_COMPARE(finished_, 1);
    QTRY_COMPARE(statistics_->counts().sent, 1u); // the second, once the line was free
    port_->setPortOpen(false);
    QCOMPARE(finished_, 2);
    const LinkStatistics::Counts& c = statistics_->counts();
    QCOMPARE(c.sent, 1u);
    QCOMPARE(c.replies + c.noReply + c.badCrc + c.exceptions + c.timed, 0u);
}

QTEST_GUILESS_MAIN(LinkStatisticsTest)
#include "tst_link_statistics.moc"
