/*
 * Drives SimulatedDevice directly, with no process or socket in between. Each request goes through
 * a ServedLink, which finds whole requests in the delivered bytes and collects the device's reply
 * to each one. Unless a test passes its own device, the replies helpers build a fresh one whose
 * clock is pinned at zero, so the answers do not depend on time; the analog test moves that clock
 * by hand. Replies are compared as hex strings, and an empty string stands for a request the
 * device met with silence. The settings tests read the device's state back through model() after
 * their writes.
 */
#include "devsim/served_link.h"
#include "devsim/simulated_device.h"
#include "modbus_bytes.h"

#include <QTest>

// The simulated device driven directly: its answer to each request, the state that writes leave
// behind (its line settings too), and how it finds whole requests in what a link delivers.
class SimulatedDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void writesAreReadBack_data();
    void writesAreReadBack();
    void settingsWriteIsEchoedThenTheNewIdAnswers();
    void settingsWritesSwitchTheDevicesLine_data();
    void settingsWritesSwitchTheDevicesLine();
    void requestsAreFoundInAnyChunking_data();
    void requestsAreFoundInAnyChunking();
    void faultOptionsSpoilOrWithholdReplies();
    void analogInputsChangeSlowlyWithinTheirRange();
};

namespace {

using Hex = QList<QByteArray>;

// The replies, in order, to the bytes delivered chunk by chunk over one link.
Hex replies(SimulatedDevice& device, const Hex& chunks) {
    // One link serves every chunk, so bytes left over from one chunk can be completed by the next.
    ServedLink link(device);
    // A request the device stays silent on still adds an entry, with an empty reply, as the row
    // for another device's request expects.
    Hex answered;
    for (const QByteArray& chunk : chunks)
        for (const ServedRequest& exchange : link.receive(chunk))
            answered << exchange.reply.toHex();
    return answered;
}

// The same from a device just started.
Hex replies(const Hex& chunks, const DeviceSettings& settings = {}) {
    // The clock always reads 0, so readings that depend on it do not change during a test.
    SimulatedDevice device(settings, [] { return qint64(0); });
    return replies(device, chunks);
}

// A long write is a function 06 header with its CRC, then a fixed 31-byte payload. A shorter
// payload is padded with zero bytes, so the rest of the block reads back as zero.
QByteArray longWrite(const char* headerHex, const QByteArray& payload) {
    return withCrc(headerHex) + payload.leftJustified(31, '\0');
}

// A long read's reply: byte count, address and length, then the data from byte 7.
QByteArray longReadReply(const char* addressHex, const QByteArray& data) {
    // Worked through for devAddr, 01 03 08 02 40 00 04 26 0B 1A 2F: the byte count 8 is 4 plus the
    // 4 data bytes, 02 40 is the address, 00 04 the length, and the data start at byte 7.
    QByteArray head = QByteArray::fromHex("0103");
    head.append(char(4 + data.size())).append(QByteArray::fromHex(addressHex));
    head.append(char(0)).append(char(data.size()));
    // The result is already hex, ready to compare with what replies() returns.
    return withCrc((head + data).toHex().constData()).toHex();
}

} // namespace

// Each row is one request to a fresh device with ID 01. An error row expects a Modbus exception:
// the function code with 0x80 added, then the exception code, as in 01 83 02 for a read of an
// unknown register.
void SimulatedDeviceTest::answers_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // hex, empty for none
    const auto row = [](const char* name, const char* request, const char* reply) {
        // An empty reply column stays empty instead of getting a CRC, matching the empty entry
        // that replies() gives for silence.
        QTest::newRow(name) << withCrc(request) << (*reply ? withCrc(reply).toHex() : "");
    };
    row("model and region", "010300020001", "0103020a05");
    row("status", "010300030001", "0103020000");
    row("digital inputs", "0103001c0001", "0103020000");
    row("two registers at once", "010300020002", "0103040a050000");
    row("analog output VO1", "010300180001", "0103020000");
    // devEui is a long block, so a read of one register at its start returns all of it: byte count
    // 0x0C is 4 plus 8 data bytes, then address 0200, length 0008 and the data.
    row("devEui, whole block for one register", "010302000001", "01030c0200000870b3d57ed0001234");
    row("devAddr", "010302400001", "018111a2cd1fe4558d856e");
    row("unknown register", "010300500001", "018302");
    row("read running past the map", "010300700004", "018302");
    // A read of zero registers is refused with exception 03, not answered with an empty reply.
    row("read of no register", "010300020000", "018303");
    row("general registers, zero at the start", "010310000003", "010306000000000000");
    row("read running past the general registers", "0103107f0002", "018302");
    row("several registers written", "011010000002041234abcd", "011010000002");
    row("several registers past the general ones", "0110107f000204123400ff", "019002");
    row("unknown function", "010400020001", "018401");
    // Function 05 takes only FF00 for on and 0000 for off, so 1234 gets exception 03.
    row("coil value neither on nor off", "010500201234", "018503");
    row("coil past DO_7", "01050028ff00", "018502");
    row("write to a read-only register", "010600020001", "018602");
    row("new ID 00 refused", "010600000003", "018603");
    row("unknown baud code refused", "010600000108", "018603");
    // A request for ID 02 gets no reply at all, not an exception.
    row("another device's request", "020300020001", "");
}

void SimulatedDeviceTest::answers() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QCOMPARE(replies({request}), Hex{reply});
}

void SimulatedDeviceTest::writesAreReadBack_data() {
    QTest::addColumn<Hex>("writes");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("expected"); // hex
    QTest::newRow("status") << Hex{withCrc("010600030a00")} << withCrc("010300030001")
                            << withCrc("0103020a00").toHex();
    QTest::newRow("analog output AO0")
        << Hex{withCrc("01060015abcd")} << withCrc("010300150001") << withCrc("010302abcd").toHex();
    // Coils 0x20 to 0x27 are DO_0 to DO_7, and register 0x20 reads them as bits. With only DO_7
    // left on, it reads 0x0080.
    QTest::newRow("DO_0 and DO_7 on, DO_0 off again")
        << Hex{withCrc("01050020ff00"), withCrc("01050027ff00"), withCrc("010500200000")}
        << withCrc("010300200001") << withCrc("0103020080").toHex();
    // Turning DO_1 (coil 0x21) on makes input register 0x1C read 0x0002, bit 1, as if each output
    // were wired to the matching input.
    QTest::newRow("outputs read back as inputs")
        << Hex{withCrc("01050021ff00")} << withCrc("0103001c0001") << withCrc("0103020002").toHex();
    // The write to 0x107F, the last general register, must leave 0x1000 reading BEEF.
    QTest::newRow("general registers") << Hex{withCrc("01061000beef"), withCrc("0106107f0001")}
                                       << withCrc("010310000001") << withCrc("010302beef").toHex();
    QTest::newRow("general registers, several at once")
        << Hex{withCrc("011010100003060001000200ff")} << withCrc("010310100003")
        << withCrc("0103060001000200ff").toHex();
    const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QTest::newRow("appKey") << Hex{longWrite("010602100008", key)} << withCrc("010302100001")
                            << longReadReply("0210", key);
    // A short devEui leaves the rest of the block as the payload bytes after it: zero here.
    QTest::newRow("devEui of four bytes")
        << Hex{longWrite("010602000002", QByteArray::fromHex("a1b2c3d4"))}
        << withCrc("010302000001")
        << longReadReply("0200", QByteArray::fromHex("a1b2c3d400000000"));
    const QByteArray table = QByteArray::fromHex("041c") + QByteArray(28, '\x5a');
    QTest::newRow("bridge table") << Hex{longWrite("01060248001e", table)}
                                  << withCrc("010302480001") << longReadReply("0248", table);
}

void SimulatedDeviceTest::writesAreReadBack() {
    QFETCH(Hex, writes);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, expected);
    // Each write's echo comes first and in order, then the read's reply. A single-register write
    // or a long write echoes its first 8 bytes, which for a long write is its header with its CRC.
    Hex echoes;
    // A write of several registers is echoed as its address and count.
    for (const QByteArray& write : writes)
        echoes << (write[1] == 0x10 ? withCrc(write.first(6).toHex().constData()).toHex()
                                    : write.first(8).toHex());
    QCOMPARE(replies(writes + Hex{read}), echoes + Hex{expected});
}

void SimulatedDeviceTest::settingsWriteIsEchoedThenTheNewIdAnswers() {
    // New ID 05 at baud code 7: the echo still carries ID 01, then only 05 is answered.
    const Hex answered =
        replies({withCrc("010600000507"), withCrc("010300020001"), withCrc("050300020001")});
    // The read to ID 01 right after the move gets silence, seen here as an empty entry.
    QCOMPARE(answered, (Hex{withCrc("010600000507").toHex(), "", withCrc("0503020a05").toHex()}));

    // Baud code 03 with format 07 (data-bits code 4 for 7 bits plus parity code 3 for odd) leaves
    // the device at 9600 7O1. The second write is addressed to ID 05 because the first one already
    // moved the device there.
    SimulatedDevice device({}, [] { return qint64(0); });
    replies(device, {withCrc("010600000503"), withCrc("050600010700")});
    QCOMPARE(device.model().summary(), u"ID 05, 9600 7O1");
}

void SimulatedDeviceTest::settingsWritesSwitchTheDevicesLine_data() {
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("reply"); // hex
    QTest::addColumn<QString>("line");     // the device's line afterwards, from 9600 8O2
    const auto row = [](const char* name, const char* write, const char* reply, const char* line) {
        QTest::newRow(name) << withCrc(write) << withCrc(reply).toHex() << QString(line);
    };
    // The high byte of the format write adds a data-bits code (5: 0, 6: 2, 7: 4, 8: 6) to a
    // parity code (N: 0, E: 2, O: 3), and 80 for two stop bits, as the window sends it.
    row("ID and baud code, format kept", "010600000a07", "010600000a07", "115200 8O2");
    // 06 is data-bits code 6 with parity code 0 and no 80, so it means 8N1.
    row("format 06 is 8N1, the window's default", "010600010600", "010600010600", "9600 8N1");
    // 86 is 80 for two stop bits plus 06, so it means 8N2.
    row("format 86 is 8N2", "010600018600", "010600018600", "9600 8N2");
    // 08 is data-bits code 6 plus parity code 2, so it means 8E1.
    row("format 08 is 8E1", "010600010800", "010600010800", "9600 8E1");
    row("format 07 is 7O1", "010600010700", "010600010700", "9600 7O1");
    row("format 00 is 5N1", "010600010000", "010600010000", "9600 5N1");
    // 01 would need parity code 1, which the table lacks. The write is refused with exception 03
    // and the line stays 8O2.
    row("format 01 stands for none", "010600010100", "018603", "9600 8O2");
    row("format 0A stands for none", "010600010a00", "018603", "9600 8O2");
    row("format 46 stands for none", "010600014600", "018603", "9600 8O2");
}

void SimulatedDeviceTest::settingsWritesSwitchTheDevicesLine() {
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, reply);
    QFETCH(QString, line);
    DeviceSettings settings;
    // Starting from 8O2 makes each accepted row's line differ from the start, and it lets a
    // refused format show as a line that stays 8O2.
    settings.line = *simulated_line::withFormat({9600}, u"8O2");
    SimulatedDevice device(settings, [] { return qint64(0); });
    QCOMPARE(replies(device, {write}), Hex{reply});
    QCOMPARE(device.model().lineSettings().text(), line);
}

void SimulatedDeviceTest::requestsAreFoundInAnyChunking_data() {
    QTest::addColumn<Hex>("chunks");
    const QByteArray version = withCrc("010300020001");
    // A long write's reply is only its header echoed with its CRC, as the expected replies below
    // show.
    const QByteArray write = longWrite("010602400004", QByteArray::fromHex("01020304"));
    QTest::newRow("byte by byte") << [&] {
        Hex bytes;
        for (char byte : version + write)
            bytes << QByteArray(1, byte);
        return bytes;
    }();
    QTest::newRow("merged") << Hex{version + write};
    // The cut at byte 20 falls inside the payload, 12 bytes past the 8-byte header, so the write
    // can only be answered once the second chunk arrives.
    QTest::newRow("split inside the long payload")
        << Hex{version + write.first(20), write.sliced(20)};
    // Three noise bytes ahead of the first request must be skipped without losing either reply.
    QTest::newRow("after noise") << Hex{QByteArray::fromHex("ff0001") + version, write};
}

void SimulatedDeviceTest::requestsAreFoundInAnyChunking() {
    QFETCH(Hex, chunks);
    QCOMPARE(replies(chunks),
             (Hex{withCrc("0103020a05").toHex(), withCrc("010602400004").toHex()}));
}

void SimulatedDeviceTest::faultOptionsSpoilOrWithholdReplies() {
    const QByteArray read = withCrc("010300020001");
    const QByteArray good = withCrc("0103020a05");
    QByteArray spoilt = good;
    // Inverting the last byte spoils the CRC. With corruptEvery at 2, the second and fourth
    // replies come back spoilt and the other two stay good.
    spoilt.back() = char(~quint8(spoilt.back()));
    DeviceSettings corrupting;
    corrupting.corruptEvery = 2;
    QCOMPARE(replies({read, read, read, read}, corrupting),
             (Hex{good.toHex(), spoilt.toHex(), good.toHex(), spoilt.toHex()}));

    // A silent device still obeys its writes.
    DeviceSettings silent;
    silent.silent = true;
    SimulatedDevice device(silent, [] { return qint64(0); });
    // The ID and baud write and the read both get silence, yet the device still moves to ID 02 at
    // 115200.
    QCOMPARE(replies(device, {withCrc("010600000207"), read}), (Hex{"", ""}));
    QCOMPARE(device.model().summary(), u"ID 02, 115200 8N1");

    // One that keeps its settings echoes both settings writes and stays where it was.
    DeviceSettings keeping;
    keeping.keepSettings = true;
    SimulatedDevice kept(keeping, [] { return qint64(0); });
    const Hex writes{withCrc("010600000503"), withCrc("010600018600")};
    // Both writes are echoed, but the later read to ID 01 is still answered, and the summary below
    // shows the device unchanged at 115200 8N1.
    QCOMPARE(replies(kept, writes + Hex{read}),
             (Hex{writes[0].toHex(), writes[1].toHex(), good.toHex()}));
    QCOMPARE(kept.model().summary(), u"ID 01, 115200 8N1");
}

void SimulatedDeviceTest::analogInputsChangeSlowlyWithinTheirRange() {
    qint64 now = 0;
    SimulatedDevice device({}, [&now] { return now; });
    // Takes the register from bytes 3 and 4 of the reply, high byte first.
    const auto value = [&](const char* request) {
        const QByteArray reply = device.answer(withCrc(request));
        return quint8(reply[3]) << 8 | quint8(reply[4]);
    };
    // V_0 (0004), I_0 (0005), V_6 (006C), I_7 (0071)
    for (const char* channel : {"010300040001", "010300050001", "0103006c0001", "010300710001"}) {
        // Each channel is read at 0, 100 and 8000 on the device clock. Within 100 the reading
        // moves by less than 100, by 8000 it has moved, and every reading stays strictly between 0
        // and 20000.
        now = 0;
        const int first = value(channel);
        now = 100;
        const int soon = value(channel);
        now = 8000;
        const int later = value(channel);
        QVERIFY2(qAbs(soon - first) < 100, channel);
        QVERIFY2(later != first, channel);
        for (int reading : {first, soon, later})
            QVERIFY2(reading > 0 && reading < 20000, channel);
    }
}

QTEST_GUILESS_MAIN(SimulatedDeviceTest)
#include "tst_simulated_device.moc"
