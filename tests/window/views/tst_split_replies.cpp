/*
 * Checks that a reply arriving over a pty in pieces is put together before it is logged or
 * decoded. For each reply kind, pieces of 1 byte, 4 bytes or two halves are sent with pauses of 0
 * to 400 ms. Exactly one log line must result, with key bytes masked unless Check8 shows keys, and
 * the expected boxes must be filled. Two more slots cover a head that promises more bytes than
 * ever arrive, and a reply arriving after the read timed out while another read waits.
 */
#include "connected_window.h"
#include "fake_node.h"
#include "modbus_bytes.h"

#include <QCheckBox>
#include <QTest>

// Replies that the line delivers in pieces, with pauses between them as USB adapters and
// serial-to-Ethernet gateways make: each is taken whole, logged once and decoded as if it had come
// in one piece; while the keys are hidden no key byte shows in clear, whatever the pieces.
class SplitRepliesTest : public ConnectedWindowTest {
    Q_OBJECT
public:
    // The pieces travel over a real serial line.
    SplitRepliesTest() : ConnectedWindowTest(Line::Pty) {}

private slots:
    void splitReplyIsTakenWhole_data();
    void splitReplyIsTakenWhole();
    void headThatNeverCompletesGivesWayToTheNextReply();
    void lateReplyIsLoggedButWrittenIntoNoBox_data();
    void lateReplyIsLoggedButWrittenIntoNoBox();
};

namespace {

// Sixteen distinct bytes, so every masked position in the log can be checked.
const QByteArray kAppKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

struct Kind {
    const char* name;
    const char* button;
    QByteArray reply;
    // Left empty for replies that fill no box, such as the write echo.
    QStringList shown; // "control=text" after the reply
    // Set only for the key read, whose data bytes are masked in the log while keys are hidden.
    bool secret;
};

QList<Kind> kinds() {
    return {
        {"V_0", "Command11", withCrc("01030205dc"), {"Text15=1.5"}, false},
        {"devEui",
         "Command6",
         FakeNode::longReadReply(0x200, QByteArray::fromHex("70b3d57ed0001234")),
         {"Text24=70B3D57ED0001234", "Label41=16"},
         false},
        {"appKey", "Command25", FakeNode::longReadReply(0x210, kAppKey),
         QStringList{"Text26=00112233445566778899AABBCCDDEEFF"}, true},
        {"bridge table",
         "Command35",
         withCrc("010322024800"
                 "1e"
                 "073a"
                 "01f7100123abcd"
                 "020a03000a0001"
                 "01010600200000"
                 "00ff0ffffffffe"),
         {"Combo11=115200", "Text30=F7", "Text42=FFFE"},
         false},
        {"Write Status echo", "Command57", withCrc("010600030000"), {}, false},
        {"exception", "Command56", withCrc("018302"), {"Text3="}, false},
    };
}

// The hex text of the log line that a reply gives: key bytes masked when `masked`.
QString expectedLogHex(const QByteArray& reply, bool masked) {
    QString hex = QString::fromLatin1(reply.toHex().toUpper());
    if (masked) {
        // Bytes from index 7 up to, but not including, the two CRC bytes become "**". Each byte is
        // replaced by two characters, so the offset 2*i stays aligned after every replacement.
        for (qsizetype i = 7; i < reply.size() - 2; ++i)
            hex.replace(2 * i, 2, QStringLiteral("**"));
    }
    return hex;
}

} // namespace

void SplitRepliesTest::splitReplyIsTakenWhole_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<bool>("keysShown");
    QTest::addColumn<int>("pieceSize"); // 0: two halves
    QTest::addColumn<int>("pauseMs");

    for (const Kind& kind : kinds()) {
        for (const bool keysShown : {false, true}) {
            // Showing keys only changes the outcome for secret replies, so that row is generated
            // only for those.
            if (!kind.secret && keysShown)
                continue;
            // Pairs of piece size and pause in ms: single bytes back to back, halves 60 ms apart,
            // halves 400 ms apart, and 4-byte pieces 30 ms apart.
            for (const auto& [pieceSize, pauseMs] :
                 {std::pair{1, 0}, std::pair{0, 60}, std::pair{0, 400}, std::pair{4, 30}}) {
                const QString row =
                    QStringLiteral("%1%2, %3, %4 ms")
                        .arg(QLatin1String(kind.name))
                        .arg(keysShown ? QStringLiteral(" shown") : QString())
                        .arg(pieceSize ? QStringLiteral("%1-byte pieces").arg(pieceSize)
                                       : QStringLiteral("two halves"))
                        .arg(pauseMs);
                QTest::newRow(qPrintable(row))
                    << QString::fromLatin1(kind.button) << kind.reply << kind.shown << kind.secret
                    << keysShown << pieceSize << pauseMs;
            }
        }
    }
}

void SplitRepliesTest::splitReplyIsTakenWhole() {
    QFETCH(QString, button);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, shown);
    QFETCH(bool, secret);
    QFETCH(bool, keysShown);
    QFETCH(int, pieceSize);
    QFETCH(int, pauseMs);
    driver_->get<QCheckBox>(QStringLiteral("Check8"))->setChecked(keysShown);
    driver_->setText(QStringLiteral("Text4"), QStringLiteral("0"));
    driver_->click(button);
    QVERIFY(!peer_->read(8).isEmpty());

    // Halves round up: a 7-byte reply goes out as 4 bytes and then 3.
    const qsizetype piece = pieceSize ? pieceSize : (reply.size() + 1) / 2;
    for (qsizetype at = 0; at < reply.size(); at += piece) {
        if (at > 0)
            QTest::qWait(pauseMs);
        peer_->write(reply.mid(at, piece));
    }
    QVERIFY(driver_->waitForReceivedLines(1));
    // A short extra wait gives a stray second line from a leftover piece time to appear before the
    // count is checked.
    QTest::qWait(30);
    QCOMPARE(driver_->receivedLines(), 1);
    const QString logged = loggedHex(driver_->historyLines().constFirst());
    QCOMPARE(logged, expectedLogHex(reply, secret && !keysShown));
    const QStringList wrong = driver_->mismatches(shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
}

void SplitRepliesTest::headThatNeverCompletesGivesWayToTheNextReply() {
    driver_->click(QStringLiteral("Command11")); // V_0
    peer_->read(8);
    // A byte count of 0x40 = 64 means a 69-byte frame (3 + 64 + 2). Only 5 bytes arrive, so the
    // head must end up logged as garbled.
    peer_->write(QByteArray::fromHex("010340ab12")); // tells 69 bytes, never sends them
    QVERIFY(QTest::qWaitFor([&] { return driver_->receivedLines() == 1; }, 2000));
    QVERIFY2(driver_->status().contains(u"garbled"), qPrintable(driver_->status()));

    driver_->click(QStringLiteral("Command11"));
    peer_->read(8);
    peer_->write(withCrc("01030205dc"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->text(QStringLiteral("Text15")), QStringLiteral("1.5"));
}

void SplitRepliesTest::lateReplyIsLoggedButWrittenIntoNoBox_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("late");
    QTest::addColumn<bool>("secret");
    QTest::newRow("appEui") << "Command23"
                            << "Text25" << FakeNode::longReadReply(0x208, QByteArray(8, '\x11'))
                            << false;
    QTest::newRow("appKey, keys hidden")
        << "Command25"
        << "Text26" << FakeNode::longReadReply(0x210, kAppKey) << true;
}

void SplitRepliesTest::lateReplyIsLoggedButWrittenIntoNoBox() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QByteArray, late);
    QFETCH(bool, secret);
    driver_->setText(box, QStringLiteral("typed"));
    driver_->click(button);
    peer_->read(8);
    // No reply within the time-out: the box gets back what it held.
    QVERIFY(QTest::qWaitFor([&] { return driver_->status().startsWith(u"No reply"); }, 2000));
    QCOMPARE(driver_->text(box), QStringLiteral("typed"));

    driver_->click(QStringLiteral("Command11")); // V_0 waits now
    peer_->read(8);
    // The late key reply is sent while V_0 is awaited. It must be logged, masked if secret, but
    // not written into its old box.
    peer_->write(late);
    QVERIFY(driver_->waitForReceivedLines(1));
    QCOMPARE(loggedHex(driver_->historyLines().constFirst()), expectedLogHex(late, secret));
    QCOMPARE(driver_->text(box), QStringLiteral("typed"));
    QVERIFY2(driver_->status().contains(u"does not answer Read V_0"),
             qPrintable(driver_->status()));

    // The real V_0 reply after the late one must still decode.
    peer_->write(withCrc("01030205dc"));
    QVERIFY(driver_->waitForReceivedLines(2));
    QCOMPARE(driver_->text(QStringLiteral("Text15")), QStringLiteral("1.5"));
}

QTEST_MAIN(SplitRepliesTest)
#include "tst_split_replies.moc"
