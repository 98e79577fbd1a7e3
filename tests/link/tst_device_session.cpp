#include "link/comm_port.h"
#include "link/device_reply.h"
#include "link/device_session.h"
#include "link/loopback_transport.h"
#include "modbus_bytes.h"

#include <QSignalSpy>
#include <QTest>

// The session over an in-memory link: one request on the line at a time, each reply judged
// against the request it may answer, time-outs, and nothing left waiting when the link closes.
// Needs no serial line, so it runs on every platform.
class DeviceSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestsGoOutOneAtATimeInOrder();
    void replyInPiecesIsTakenWhole();
    void noReplyEndsTheWaitAfterTheTimeOut();
    void afterATimeOutTheDeviceIsAskedOnceTheLineIsQuiet();
    void closingAbandonsEveryWaitingRequest();
    void broadcastWaitsForNoReply();
    void queueRefusesBeyondItsBound();
    void failedWriteIsReportedAndTheNextGoesOn();
    void replyObjectFinishesOnceWithItsOutcome();

private:
    DeviceReply* submit(const char* frameHex);

    CommPort* port_ = nullptr;
    LoopbackTransport* line_ = nullptr;
    DeviceSession* session_ = nullptr;
    QList<QByteArray> sent_;
    QList<DeviceSession::Outcome> outcomes_;
    QList<ReplyVerdict> verdicts_;
};

void DeviceSessionTest::init() {
    port_ = new CommPort(this);
    auto line = std::make_unique<LoopbackTransport>();
    line_ = line.get();
    port_->useTransport(std::move(line));
    QVERIFY(port_->setPortOpen(true));
    session_ = new DeviceSession(*port_, this);
    session_->setReplyTimeoutMs(100);
    connect(line_, &LoopbackTransport::sent, this, [this](const QByteArray& b) { sent_ << b; });
    connect(session_, &DeviceSession::received, this,
            [this](const QByteArray&, const DeviceSession::Received& judged) {
                verdicts_ << judged.verdict;
            });
    connect(session_, &DeviceSession::finished, this,
            [this](const Request&, DeviceSession::Outcome outcome) { outcomes_ << outcome; });
}

void DeviceSessionTest::cleanup() {
    delete session_;
    delete port_;
    sent_.clear();
    outcomes_.clear();
    verdicts_.clear();
}

DeviceReply* DeviceSessionTest::submit(const char* frameHex) {
    Request request;
    request.frame = withCrc(frameHex);
    return session_->submit(request);
}

void DeviceSessionTest::requestsGoOutOneAtATimeInOrder() {
    DeviceReply* const first = submit("010300020001");
    DeviceReply* const second = submit("010300030001");
    QCOMPARE(sent_, QList<QByteArray>{withCrc("010300020001")});
    QVERIFY(!first->isFinished() && !second->isFinished());

    line_->deliver(withCrc("0103020a05"));
    QTRY_COMPARE(sent_.size(), 2);
    QCOMPARE(sent_.last(), withCrc("010300030001"));
    QVERIFY(first->isFinished());
    QCOMPARE(outcomes_, QList{DeviceSession::Outcome::Answered});

    line_->deliver(withCrc("0103020500"));
    QTRY_COMPARE(outcomes_.size(), 2);
    QVERIFY(second->isFinished());
    QCOMPARE(verdicts_, (QList{ReplyVerdict::Answer, ReplyVerdict::Answer}));
}

void DeviceSessionTest::replyInPiecesIsTakenWhole() {
    submit("010300030001");
    const QByteArray reply = withCrc("0103020500");
    line_->deliver(reply.first(2));
    QTest::qWait(60); // longer than the line's quiet gap
    line_->deliver(reply.mid(2));
    QTRY_COMPARE(outcomes_, QList{DeviceSession::Outcome::Answered});
    QCOMPARE(verdicts_, QList{ReplyVerdict::Answer});
}

void DeviceSessionTest::noReplyEndsTheWaitAfterTheTimeOut() {
    DeviceReply* const ticket = submit("010300030001");
    submit("010300020001");
    QTRY_COMPARE(outcomes_, QList{DeviceSession::Outcome::NoReply});
    QVERIFY(ticket->isFinished());
    QTRY_COMPARE(sent_.size(), 2); // the next one goes once the wait has ended
    // A head that never completes is taken as a garbled reply when the time-out ends the wait.
    line_->deliver(QByteArray::fromHex("010302"));
    QTRY_COMPARE(outcomes_.size(), 2);
    QCOMPARE(outcomes_.last(), DeviceSession::Outcome::Garbled);
}

void DeviceSessionTest::afterATimeOutTheDeviceIsAskedOnceTheLineIsQuiet() {
    session_->setQuietAfterTimeoutMs(400); // far beyond the short waits below
    submit("010300030001");
    QTRY_COMPARE(outcomes_, QList{DeviceSession::Outcome::NoReply});
    // Another device is told apart by its ID: asked at once.
    submit("020300020001");
    QCOMPARE(sent_.size(), 2);
    line_->deliver(withCrc("0203020A05"));
    QTRY_COMPARE(outcomes_.size(), 2);

    // The same device only once the line has been quiet: its late reply answers nobody and
    // starts the wait again.
    submit("010300020001");
    QTest::qWait(100);
    QCOMPARE(sent_.size(), 2);
    line_->deliver(withCrc("0103020000")); // the late status
    QTRY_COMPARE(verdicts_.last(), ReplyVerdict::Unrequested);
    QTest::qWait(100);
    QCOMPARE(sent_.size(), 2);
    QTRY_COMPARE(sent_.size(), 3);
    QCOMPARE(sent_.last(), withCrc("010300020001"));
}

void DeviceSessionTest::closingAbandonsEveryWaitingRequest() {
    DeviceReply* const first = submit("010300020001");
    DeviceReply* const second = submit("010300030001");
    port_->setPortOpen(false);
    QCOMPARE(outcomes_,
             (QList{DeviceSession::Outcome::Abandoned, DeviceSession::Outcome::Abandoned}));
    QVERIFY(first->isFinished() && second->isFinished());
    QTest::qWait(20);
    QCOMPARE(sent_.size(), 1);
}

void DeviceSessionTest::broadcastWaitsForNoReply() {
    submit("000600030500");
    submit("010300030001");
    QTRY_COMPARE(outcomes_, QList{DeviceSession::Outcome::NotAwaited});
    QTRY_COMPARE(sent_.size(), 2);
}

void DeviceSessionTest::queueRefusesBeyondItsBound() {
    submit("010300020001"); // on the line
    for (qsizetype i = 0; i < DeviceSession::kMostWaiting; ++i)
        QVERIFY(submit("010300030001"));
    QVERIFY(!submit("010300030001"));
}

void DeviceSessionTest::failedWriteIsReportedAndTheNextGoesOn() {
    line_->refuseWrites(true);
    submit("010300020001");
    QCOMPARE(outcomes_, QList{DeviceSession::Outcome::WriteFailed});
    QCOMPARE(port_->errorString(), QStringLiteral("the loopback refuses writes"));
    line_->refuseWrites(false);
    submit("010300030001");
    QCOMPARE(sent_, QList<QByteArray>{withCrc("010300030001")});
}

void DeviceSessionTest::replyObjectFinishesOnceWithItsOutcome() {
    DeviceReply* const reply = submit("010300030001");
    QSignalSpy finished(reply, &DeviceReply::finished);
    line_->deliver(withCrc("018302"));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(reply->outcome(), DeviceSession::Outcome::Exception);
    QCOMPARE(reply->bytes(), withCrc("018302"));
    QCOMPARE(reply->request().frame, withCrc("010300030001"));
    // A late copy of the reply answers nothing and finishes nothing again.
    line_->deliver(withCrc("018302"));
    QTRY_COMPARE(verdicts_.size(), 2);
    QCOMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(DeviceSessionTest)
#include "tst_device_session.moc"
