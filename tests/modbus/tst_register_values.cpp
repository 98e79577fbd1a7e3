/*
 * Checks the register_values conversions and the frames that modbus_requests builds. fromRegisters
 * turns registers read from a start address into one Value per item of the chosen type and word
 * order, and texts() flattens those into "address text" strings for comparison. toRegisters parses
 * typed strings back into registers or returns a refusal text in its variant, and the write rows
 * also read their result back through fromRegisters. fromBits and toBits do the same for coils.
 * The request rows compare frames without their CRC, then check names, echo matching and Modbus's
 * count limits.
 */
#include "modbus/modbus_requests.h"
#include "modbus/register_values.h"

#include <QTest>

using namespace register_values;

Q_DECLARE_METATYPE(register_values::Type)
Q_DECLARE_METATYPE(register_values::WordOrder)

// Registers read as values of each type and word order, and values written back as the same
// registers; the frames of the generic requests, with Modbus's limits.
class RegisterValuesTest : public QObject {
    Q_OBJECT
private slots:
    void registersReadAsValues_data();
    void registersReadAsValues();
    void valuesWrittenAsRegisters_data();
    void valuesWrittenAsRegisters();
    void refusedValuesSayWhy_data();
    void refusedValuesSayWhy();
    void bitsBothWays();
    void requestFrames_data();
    void requestFrames();
    void countsWithinModbusLimits_data();
    void countsWithinModbusLimits();
};

namespace {

// Each value is shown at its first register only, so a two-register value starting at 102 shows as
// "102 …".
QStringList texts(const QList<Value>& values) {
    QStringList shown;
    for (const Value& value : values)
        shown << QStringLiteral("%1 %2").arg(value.address).arg(value.text);
    return shown;
}

} // namespace

void RegisterValuesTest::registersReadAsValues_data() {
    QTest::addColumn<QList<quint16>>("registers"); // read from address 100
    QTest::addColumn<Type>("type");
    QTest::addColumn<WordOrder>("order");
    QTest::addColumn<QStringList>("shown");
    // 0x40490FDB is the IEEE-754 single nearest pi, with the high word first in Abcd order.
    const QList<quint16> pi{0x4049, 0x0FDB};
    QTest::newRow("uint16") << QList<quint16>{0, 65535} << Type::Uint16 << WordOrder::Abcd
                            << QStringList{"100 0", "101 65535"};
    QTest::newRow("int16") << QList<quint16>{0xFFFF, 0x8000} << Type::Int16 << WordOrder::Abcd
                           << QStringList{"100 -1", "101 -32768"};
    QTest::newRow("hex") << QList<quint16>{0x1a2b} << Type::Hex << WordOrder::Abcd
                         << QStringList{"100 0x1A2B"};
    QTest::newRow("float32 abcd") << pi << Type::Float32 << WordOrder::Abcd
                                  << QStringList{"100 3.1415927"};
    // Cdab swaps the two words: the low word comes first.
    QTest::newRow("float32 cdab") << QList<quint16>{0x0FDB, 0x4049} << Type::Float32
                                  << WordOrder::Cdab << QStringList{"100 3.1415927"};
    // Badc swaps the bytes within each word: 0x4049 becomes 0x4940.
    QTest::newRow("float32 badc") << QList<quint16>{0x4940, 0xDB0F} << Type::Float32
                                  << WordOrder::Badc << QStringList{"100 3.1415927"};
    // Dcba reverses all four bytes.
    QTest::newRow("float32 dcba") << QList<quint16>{0xDB0F, 0x4940} << Type::Float32
                                  << WordOrder::Dcba << QStringList{"100 3.1415927"};
    // 0x3F8CCCCD is the float nearest 1.1; the text is the shortest one that reads back to it.
    QTest::newRow("float32 1.1 shortest") << QList<quint16>{0x3F8C, 0xCCCD} << Type::Float32
                                          << WordOrder::Abcd << QStringList{"100 1.1"};
    // 0x00010000 is 65536; the second value starts two registers on, at 102.
    QTest::newRow("uint32, two values")
        << QList<quint16>{0x0001, 0x0000, 0xFFFF, 0xFFFF} << Type::Uint32 << WordOrder::Abcd
        << QStringList{"100 65536", "102 4294967295"};
    // The low word comes first, so the value is 0xFFFFFFFE, which is -2.
    QTest::newRow("int32 cdab") << QList<quint16>{0xFFFE, 0xFFFF} << Type::Int32 << WordOrder::Cdab
                                << QStringList{"100 -2"};
    // Registers 0 and 7 make 7 at 100; the leftover 9 at 102 has no partner and is shown alone.
    QTest::newRow("an odd last register stays whole")
        << QList<quint16>{0, 7, 9} << Type::Int32 << WordOrder::Abcd
        << QStringList{"100 7", "102 9"};
    // Two characters per register, high byte first: "TX", "-1", then "0" and a NUL, which is
    // dropped.
    QTest::newRow("ascii, padded with NUL") << QList<quint16>{0x5458, 0x2D31, 0x3000} << Type::Ascii
                                            << WordOrder::Abcd << QStringList{"100 TX-10"};
    // The byte 0x01 shows as '.', and the trailing NUL after 'B' is dropped.
    QTest::newRow("ascii, unprintable as a dot") << QList<quint16>{0x4101, 0x4200} << Type::Ascii
                                                 << WordOrder::Abcd << QStringList{"100 A.B"};
}

void RegisterValuesTest::registersReadAsValues() {
    QFETCH(QList<quint16>, registers);
    QFETCH(Type, type);
    QFETCH(WordOrder, order);
    QFETCH(QStringList, shown);
    QCOMPARE(texts(fromRegisters(100, registers, type, order)), shown);
}

void RegisterValuesTest::valuesWrittenAsRegisters_data() {
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<Type>("type");
    QTest::addColumn<WordOrder>("order");
    QTest::addColumn<QList<quint16>>("registers");
    QTest::newRow("uint16, decimal and 0x")
        << QStringList{"10", "0x10"} << Type::Uint16 << WordOrder::Abcd << QList<quint16>{10, 16};
    QTest::newRow("int16 negative")
        << QStringList{"-2"} << Type::Int16 << WordOrder::Abcd << QList<quint16>{0xFFFE};
    QTest::newRow("hex without 0x")
        << QStringList{"1a2b"} << Type::Hex << WordOrder::Abcd << QList<quint16>{0x1A2B};
    QTest::newRow("float32 dcba") << QStringList{"3.1415927"} << Type::Float32 << WordOrder::Dcba
                                  << QList<quint16>{0xDB0F, 0x4940};
    QTest::newRow("int32 cdab") << QStringList{"-2"} << Type::Int32 << WordOrder::Cdab
                                << QList<quint16>{0xFFFE, 0xFFFF};
    QTest::newRow("uint32 abcd") << QStringList{"65536"} << Type::Uint32 << WordOrder::Abcd
                                 << QList<quint16>{1, 0};
    QTest::newRow("ascii, odd length padded")
        << QStringList{"TX-1"} << Type::Ascii << WordOrder::Abcd << QList<quint16>{0x5458, 0x2D31};
    QTest::newRow("ascii, words joined") << QStringList{"A", "B"} << Type::Ascii << WordOrder::Abcd
                                         << QList<quint16>{0x4120, 0x4200};
}

void RegisterValuesTest::valuesWrittenAsRegisters() {
    QFETCH(QStringList, values);
    QFETCH(Type, type);
    QFETCH(WordOrder, order);
    QFETCH(QList<quint16>, registers);
    const auto made = toRegisters(values, type, order);
    // The QString alternative is a refusal; its text becomes the failure message.
    if (const auto* refusal = std::get_if<QString>(&made))
        QFAIL(qPrintable(*refusal));
    QCOMPARE(std::get<QList<quint16>>(made), registers);
    // What is written reads back as what was typed (ascii aside, which is one text).
    if (type != Type::Ascii && type != Type::Hex && !values.first().startsWith(u"0x")) {
        // section drops the address before the first space, leaving the value text.
        QCOMPARE(texts(fromRegisters(0, registers, type, order)).first().section(u' ', 1),
                 values.first());
    }
}

void RegisterValuesTest::refusedValuesSayWhy_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<Type>("type");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("uint16 too big")
        << "65536" << Type::Uint16 << "\"65536\" refused: uint16 takes a whole number 0..65535";
    QTest::newRow("uint16 negative") << "-1" << Type::Uint16 << "uint16 takes";
    QTest::newRow("int16 too small") << "-32769" << Type::Int16 << "-32768..32767";
    QTest::newRow("hex too long") << "12345" << Type::Hex << "1 to 4 hex digits";
    // Letters make it no whole number; the refusal states uint32's range.
    QTest::newRow("uint32 letters") << "12a" << Type::Uint32 << "0..4294967295";
    QTest::newRow("float32 word") << "pi" << Type::Float32 << "float32 takes a number";
    // The umlaut and ß fall outside printable ASCII.
    QTest::newRow("ascii non-ASCII") << "Grüße" << Type::Ascii << "printable ASCII";
}

void RegisterValuesTest::refusedValuesSayWhy() {
    QFETCH(QString, value);
    QFETCH(Type, type);
    QFETCH(QString, refusal);
    const auto made = toRegisters({value}, type, WordOrder::Abcd);
    QVERIFY(std::holds_alternative<QString>(made));
    QVERIFY2(std::get<QString>(made).contains(refusal), qPrintable(std::get<QString>(made)));
}

void RegisterValuesTest::bitsBothWays() {
    QCOMPARE(
        texts(fromBits(7, QByteArray::fromHex("cd01"), 10)),
        (QStringList{"7 1", "8 0", "9 1", "10 1", "11 0", "12 0", "13 1", "14 1", "15 1", "16 0"}));
    // Words are taken in any case: on and true mean 1, off means 0.
    const auto bits = toBits({"1", "off", "ON", "0", "true"});
    QCOMPARE(std::get<QList<bool>>(bits), (QList<bool>{true, false, true, false, true}));
    // Anything other than the accepted words is refused, and "2" is refused with a text naming 0
    // or 1.
    QVERIFY(std::get<QString>(toBits({"2"})).contains(u"0 or 1"));
}

void RegisterValuesTest::requestFrames_data() {
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("name");
    using namespace modbus_requests;
    // Frames as the Modbus application protocol's own examples give them, with their CRC.
    QTest::newRow("read coils") << read(0x11, 1, 0x13, 0x25) << QByteArray::fromHex("110100130025")
                                << "Read coils 19..55";
    // A single register is named by one address; the read-coils row's 0x13 with count 0x25 spans
    // 19 to 55.
    QTest::newRow("read input registers")
        << read(0x11, 4, 0x08, 1) << QByteArray::fromHex("110400080001")
        << "Read input registers 8";
    QTest::newRow("write coil on")
        << writeCoil(0x11, 0xAC, true) << QByteArray::fromHex("110500acff00") << "Write coil 172";
    QTest::newRow("write coils")
        << writeCoils(0x11, 0x13, {true, false, true, true, false, false, true, true, true, false})
        << QByteArray::fromHex("110f0013000a02cd01") << "Write coils 19..28";
    QTest::newRow("write registers")
        << writeRegisters(0x11, 0x01, {0x000A, 0x0102})
        << QByteArray::fromHex("1110000100020400 0a0102") << "Write registers 1..2";
}

void RegisterValuesTest::requestFrames() {
    QFETCH(Request, request);
    QFETCH(QByteArray, frame);
    QFETCH(QString, name);
    // The reference frames have no CRC, so the last two bytes are dropped before comparing.
    QCOMPARE(request.frame.chopped(2).toHex(), frame.toHex());
    QCOMPARE(request.name, name);
    if (modbus_requests::isWriteFunction(request.function())) {
        // The echo carries the address and value or count; another address is no echo.
        QByteArray echo = request.frame.first(6) + QByteArray(2, '\0');
        QVERIFY(modbus_requests::echoes(request, echo));
        // Byte 3 is the address's low byte, so 0xAC becomes 0xAD.
        echo[3] = char(echo[3] ^ 1);
        QVERIFY(!modbus_requests::echoes(request, echo));
    }
}

void RegisterValuesTest::countsWithinModbusLimits_data() {
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("refusal"); // empty: taken
    // Function 1 takes up to 2000 bits; the next row's 2001 is refused with the full text.
    QTest::newRow("2000 coils") << 1 << 0 << 2000 << "";
    QTest::newRow("2001 coils") << 1 << 0 << 2001
                                << "2001 bits refused: function 1 takes 1 to 2000 bits";
    QTest::newRow("125 registers") << 3 << 0 << 125 << "";
    // Function 4 has the same 125-register limit as function 3.
    QTest::newRow("126 registers") << 4 << 0 << 126 << "takes 1 to 125 registers";
    // A count of zero is refused.
    QTest::newRow("none") << 3 << 0 << 0 << "takes 1 to 125";
    QTest::newRow("123 registers written") << 16 << 0 << 123 << "";
    // Function 16 takes at most 123 registers.
    QTest::newRow("124 registers written") << 16 << 0 << 124 << "takes 1 to 123 registers";
    QTest::newRow("1968 coils written") << 15 << 0 << 1968 << "";
    // 65530 + 7 - 1 = 65536 passes 65535, while 6 registers end exactly at 65535.
    QTest::newRow("past the last address") << 3 << 65530 << 7 << "past 65535";
    QTest::newRow("up to the last address") << 3 << 65530 << 6 << "";
}

void RegisterValuesTest::countsWithinModbusLimits() {
    QFETCH(int, function);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(QString, refusal);
    const auto refused = modbus_requests::countRefusal(function, address, count);
    // An empty expected string means the count must be taken; otherwise a refusal must come.
    QCOMPARE(refused.has_value(), !refusal.isEmpty());
    if (refused)
        QVERIFY2(refused->contains(refusal), qPrintable(*refused));
}

QTEST_MAIN(RegisterValuesTest)
#include "tst_register_values.moc"
