/*
 * Tests ConfigurationWriter against LoopbackNode, a node played in memory on a LoopbackTransport.
 * The node stores each long write in a map keyed by register address and answers reads from that
 * map. A Spoiler hook can change what the node stores, so the writer's read-back finds a mismatch
 * and must name the differing fields, or the whole section when the stored value has no name.
 * LinkedNode wires the node to a DeviceLink and opens the link, and writeNow runs the event loop
 * until the writer's callback delivers a Result.
 */
#include "device/configuration_json.h"
#include "device/configuration_writer.h"
#include "devsim_defaults.h"
#include "link/loopback_transport.h"
#include "link_waits.h"
#include "modbus_bytes.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

// Writing a configuration and reading it back, against a node played in memory that can be told
// to store something other than it was sent: what differs is named field by field.
class ConfigurationWriterTest : public QObject {
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
    void partialNodeKeepsTheRest();
    void unnamedBaudHeldIsNotGuessed();
};

namespace {

// Reads the big-endian word at byte offset at.
quint16 wordAt(const QByteArray& frame, qsizetype at) {
    return quint16(quint8(frame[at]) << 8 | quint8(frame[at + 1]));
}

// A node behind a loopback link: it stores long writes, echoes their header, and answers a read
// of a block with the block.
class LoopbackNode : public QObject {
public:
    // Changes what a write stores at the block's address, as a faulty node would.
    using Spoiler = std::function<void(quint16 address, QByteArray& stored)>;

    // Each entry is one block the writer writes and reads back; answer looks blocks up by exact
    // address, so a frame for any other address makes std::map::at throw.
    explicit LoopbackNode(LoopbackTransport* line) : line_(line) {
        blocks[0x0200] = QByteArray::fromHex("70B3D57ED0001234");
        blocks[0x0208] = QByteArray::fromHex("70B3D57ED00006A2");
        blocks[0x0210] = QByteArray::fromHex("2B7E151628AED2A6ABF7158809CF4F3C");
        blocks[0x0220] = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
        blocks[0x0230] = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
        blocks[0x0240] = QByteArray::fromHex("260B1A2F");
        blocks[0x0244] = QByteArray::fromHex("0000EA60020501000201");
        blocks[0x0248] =
            QByteArray::fromHex("031C01010400010002010104000100020001040001000200010400010002");
        connect(line_, &LoopbackTransport::sent, this, &LoopbackNode::answer);
    }

    std::map<quint16, QByteArray> blocks;
    Spoiler spoil = [](quint16, QByteArray&) {};
    int writes = 0;

private:
    void answer(const QByteArray& frame) {
        const quint16 address = wordAt(frame, 2);
        QByteArray& block = blocks.at(address);
        QByteArray reply;
        // Function 06 is a long write; any other function is answered as a read.
        if (frame[1] == 0x06) {
            ++writes;
            // The payload follows the eight-byte header and is cut to the block's own length,
            // which drops the zero padding up to 31 bytes.
            QByteArray stored = frame.mid(8, block.size());
            spoil(address, stored);
            block = stored;
            reply = frame.first(8);
        } else {
            // The read reply is the ID, 03, four plus the block size, the address, a zero byte and
            // the block size, then the block; withCrc appends the CRC over all of it.
            reply = QByteArray(1, frame[0]) + '\x03' + char(4 + block.size()) + frame.mid(2, 2) +
                    char(0) + char(block.size()) + block;
            const QByteArray sealed = withCrc(reply.toHex().constData());
            reply = sealed;
        }
        // After the session has put the request on the line, as a real reply would come.
        QTimer::singleShot(0, line_, [line = line_, reply] { line->deliver(reply); });
    }

    LoopbackTransport* line_;
};

// The transport owns the node through the QObject parent, and the link owns the transport once it
// is moved in.
struct LinkedNode {
    DeviceLink link;
    LoopbackNode* node;

    LinkedNode() {
        auto line = std::make_unique<LoopbackTransport>();
        node = new LoopbackNode(line.get());
        node->setParent(line.get());
        link.useTransport(std::move(line));
        // A truthy result from open is taken as an error, and it aborts the run.
        if (link_waits::open(link, QStringLiteral("loopback"), {}))
            qFatal("the loopback did not open");
    }
};

DeviceConfiguration configurationOf(const char* text) {
    const auto parsed = configuration_json::fromJson(QByteArray(text));
    if (const auto* refusal = std::get_if<QString>(&parsed))
        qFatal("refused: %s", qPrintable(*refusal));
    return std::get<configuration_json::Parsed>(parsed).configuration;
}

// Builds a Spoiler that XORs one stored byte with mask, only for the block at where.
LoopbackNode::Spoiler changeByte(quint16 where, int index, quint8 mask) {
    return [=](quint16 address, QByteArray& stored) {
        if (address == where)
            stored[index] = char(quint8(stored[index]) ^ mask);
    };
}

// Writes and waits for the result.
ConfigurationWriter::Result writeNow(ConfigurationWriter& writer,
                                     const DeviceConfiguration& wanted) {
    std::optional<ConfigurationWriter::Result> result;
    writer.write(wanted, [&](ConfigurationWriter::Result r) { result = r; });
    // If until gives up before the callback sets a result, the run aborts, because the return
    // below would read an empty optional.
    if (!link_waits::until([&] { return result.has_value(); }))
        qFatal("the writer did not finish");
    return *result;
}

} // namespace

void ConfigurationWriterTest::readBack_data() {
    QTest::addColumn<LoopbackNode::Spoiler>("spoil");
    QTest::addColumn<QStringList>("differing");
    QTest::newRow("a node that keeps what it is sent")
        << LoopbackNode::Spoiler([](quint16, QByteArray&) {}) << QStringList{};
    // Byte 8 of the node block is appPort, so flipping bit 0 turns the 17 from kChangedSettings
    // into 16, as the check below confirms.
    QTest::newRow("appPort stored otherwise")
        << changeByte(0x0244, 8, 0x01) << QStringList{QStringLiteral("node.appPort")};
    QTest::newRow("a key's byte stored otherwise")
        << changeByte(0x0210, 15, 0x80) << QStringList{QStringLiteral("lorawan.appKey")};
    // The baud and format bytes plus two seven-byte rows bring the offset to the third row, and
    // byte 4 of a row is the low byte of its address.
    QTest::newRow("the third row's address stored otherwise")
        << changeByte(0x0248, 2 + 7 * 2 + 4, 0x01)
        << QStringList{QStringLiteral("bridge.rows[2].address")};
    QTest::newRow("a format bit that no list shows")
        << changeByte(0x0248, 1, 0x10) << QStringList{QStringLiteral("bridge")};
    QTest::newRow("period and class")
        << LoopbackNode::Spoiler([](quint16 address, QByteArray& stored) {
               if (address == 0x0244) {
                   // Byte 3 is the low byte of the period and byte 4 is the class, so two node
                   // fields differ and both are named.
                   stored[3] = 0;
                   stored[4] = 2;
               }
           })
        << QStringList{QStringLiteral("node.appTxDutyCycle"), QStringLiteral("node.class")};
}

void ConfigurationWriterTest::readBack() {
    QFETCH(LoopbackNode::Spoiler, spoil);
    QFETCH(QStringList, differing);
    LinkedNode linked;
    linked.node->spoil = spoil;
    ConfigurationWriter writer(linked.link, 0x01);
    const auto result = writeNow(writer, configurationOf(kChangedSettings));
    QCOMPARE(result, differing.isEmpty() ? ConfigurationWriter::Result::Done
                                         : ConfigurationWriter::Result::Differs);
    // All eight blocks are written whatever the read-back finds, since kChangedSettings holds
    // every field.
    QCOMPARE(writer.written().size(), 8);
    QStringList named;
    for (const JsonDifference& difference : writer.differences())
        named.append(difference.field);
    QCOMPARE(named, differing);
    if (differing == QStringList{QStringLiteral("node.appPort")}) {
        QCOMPARE(writer.differences().first().expected, QJsonValue(17));
        QCOMPARE(writer.differences().first().actual, QJsonValue(16));
    }
}

void ConfigurationWriterTest::partialNodeKeepsTheRest() {
    LinkedNode linked;
    ConfigurationWriter writer(linked.link, 0x01);
    const auto result = writeNow(
        writer, configurationOf(R"({"node":{"appPort":7},"bridge":{"rows":[{},{"count":"9"}]}})"));
    QCOMPARE(result, ConfigurationWriter::Result::Done);
    QCOMPARE(writer.written(), (QStringList{QStringLiteral("node"), QStringLiteral("bridge")}));
    // appPort changes from 02 to 07, while the other node fields keep what the node held.
    QCOMPARE(linked.node->blocks.at(0x0244).toHex().toUpper(), QByteArray("0000EA60020501000701"));
    // Only row 1's count changes, from 0002 to 0009; the other rows and the baud and format bytes
    // are kept.
    QCOMPARE(linked.node->blocks.at(0x0248).toHex().toUpper(),
             QByteArray("031C01010400010002010104000100090001040001000200010400010002"));
}

void ConfigurationWriterTest::unnamedBaudHeldIsNotGuessed() {
    LinkedNode linked;
    linked.node->blocks[0x0248][0] = 0; // the window shows no baud rate for code 0
    ConfigurationWriter writer(linked.link, 0x01);
    // Changing a row means writing the whole bridge block, and the node's baud code 0 has no name,
    // so the writer refuses before sending any frame.
    const auto result = writeNow(writer, configurationOf(R"({"bridge":{"rows":[{"count":"3"}]}})"));
    QCOMPARE(result, ConfigurationWriter::Result::Refused);
    QVERIFY2(writer.refusal().startsWith(QStringLiteral("bridge.baud is left out")),
             qPrintable(writer.refusal()));
    QCOMPARE(linked.node->writes, 0);
}

QTEST_MAIN(ConfigurationWriterTest)
#include "tst_configuration_writer.moc"
