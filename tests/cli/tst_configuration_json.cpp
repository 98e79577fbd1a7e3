/*
 * Tests the configuration's JSON form: fromJson turns text into a DeviceConfiguration or a refusal
 * string, and toJson prints a configuration back out with its keys either shown or masked.
 * Round-trip rows require that parsed text prints back identically after normalisation. Refusal
 * rows require the exact leading words of each refusal message. Further tests cover masked keys,
 * codes that have no name, and the printed field order. The helpers stop the whole run with qFatal
 * when a fixture fails to parse, so a broken fixture is not mistaken for a failed check.
 */
#include "device/configuration_json.h"
#include "device/settings_blocks.h"
#include "devsim_defaults.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

// The configuration's JSON, as read-config prints it and write-config and batch provisioning
// read it: what is read comes back out the same, and what is refused is named.
class ConfigurationJsonTest : public QObject {
    Q_OBJECT
private slots:
    void readThenPrinted_data();
    void readThenPrinted();
    void refusals_data();
    void refusals();
    void maskedKeysAreSkipped();
    void keysPrintMasked();
    void unnamedCodesPrintNullAndAreNotWritten();
    void printedInTheDevicesOrder();
};

namespace {

QJsonObject object(const char* text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("fixture is not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// fromJson returns a variant that holds either the parsed result or a refusal message; a refusal
// here aborts because every caller passes text that must be accepted.
configuration_json::Parsed parsed(const QByteArray& text) {
    const auto result = configuration_json::fromJson(text);
    if (const auto* refusal = std::get_if<QString>(&result))
        qFatal("refused: %s", qPrintable(*refusal));
    return std::get<configuration_json::Parsed>(result);
}

// fromJson never keeps an identity, so one is set by hand for the printing tests.
DeviceConfiguration simulatedDevice() {
    DeviceConfiguration configuration = parsed(kDevsimConfiguration).configuration;
    configuration.identity = DeviceIdentity{0x01, 0x0A05, 0x0000};
    return configuration;
}

} // namespace

void ConfigurationJsonTest::readThenPrinted_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("printed");
    // kChangedSettings holds every field, so printing what was read must reproduce it exactly.
    QTest::newRow("every setting") << QByteArray(kChangedSettings) << QByteArray(kChangedSettings);
    QTest::newRow("codes without names are numbers")
        << QByteArray(R"({"node":{"class":7,"category":2,"otaa":5,"adr":null,"txConfirm":true}})")
        << QByteArray(R"({"node":{"class":7,"category":2,"otaa":5,"adr":null,"txConfirm":true}})");
    QTest::newRow("one field") << QByteArray(R"({"node":{"appPort":7}})")
                               << QByteArray(R"({"node":{"appPort":7}})");
    // Hex comes back in upper case, class and category take the list's spelling, and parity comes
    // back in lower case, so the case of the input never matters.
    QTest::newRow("lower case hex and names")
        << QByteArray(R"({"lorawan":{"devEui":"0011aabbccddeeff"},"node":{"class":"b",
                         "category":"modbus rtu"},"bridge":{"parity":"E"}})")
        << QByteArray(R"({"lorawan":{"devEui":"0011AABBCCDDEEFF"},"node":{"class":"B",
                         "category":"Modbus RTU"},"bridge":{"parity":"e"}})");
    // Rows always print four strong and are empty where nothing was given; a one-digit ID is
    // padded to two digits.
    QTest::newRow("a row's fields keep its place")
        << QByteArray(R"({"bridge":{"rows":[{},{"id":"7"}]}})")
        << QByteArray(R"({"bridge":{"rows":[{},{"id":"07"},{},{}]}})");
    // id, model and status are accepted on input but discarded, so only the node section prints.
    QTest::newRow("identity is never read")
        << QByteArray(R"({"id":"2A","model":"Brelin_DIO_88","status":"A","node":{"adr":true}})")
        << QByteArray(R"({"node":{"adr":true}})");
}

void ConfigurationJsonTest::readThenPrinted() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, printed);
    const auto result = parsed(text);
    QVERIFY(result.maskedKeys.isEmpty());
    QCOMPARE(configuration_json::toJson(result.configuration, configuration_json::Keys::Shown),
             object(printed));
}

void ConfigurationJsonTest::refusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");
    const auto row = [](const char* name, const char* text, const char* refusal) {
        QTest::newRow(name) << QByteArray(text) << QString::fromUtf8(refusal);
    };
    // Only the prefix is checked, so the parser's own error text after "not JSON: " may vary.
    row("not JSON", "{", "not JSON: ");
    row("not an object", "[1]", "not a JSON object {…}");
    row("section not an object", R"({"node":3})",
        "node refused: a number where an object {…} belongs");
    // A section or key of the wrong kind is never repeated: it may be a key.
    row("keys where the section belongs", R"({"lorawan":"00112233445566778899AABBCCDDEEFF"})",
        "lorawan refused: a text where an object {…} belongs");
    // An unknown name is answered with the names allowed at that level, in printed order.
    row("unknown field", R"({"colour":1})",
        "colour refused: no such field; the file holds id, model, status, lorawan, node, bridge");
    row("misspelt key", R"({"lorawan":{"appkey":"00"}})",
        "lorawan.appkey refused: no such field; lorawan holds devEui, appEui, appKey, nwkSKey, "
        "appSKey, devAddr");
    // Key lengths are counted in hex digits, and a key must have exactly 32.
    row("key too short", R"({"lorawan":{"appKey":"00112233"}})",
        "lorawan.appKey refused: 8 hex digits where 32 belong");
    row("key one digit short", R"({"lorawan":{"appSKey":"00112233445566778899AABBCCDDEEF"}})",
        "lorawan.appSKey refused: 31 hex digits where 32 belong");
    // Digit positions count from 1, so the G at the end of a 32-digit key is digit 32 and a
    // leading blank is digit 1.
    row("key not hex", R"({"lorawan":{"nwkSKey":"0123456789ABCDEF0123456789ABCDEG"}})",
        "lorawan.nwkSKey refused: not hex at digit 32");
    row("key with a blank first", R"({"lorawan":{"appKey":" 0112233445566778899AABBCCDDEEFF"}})",
        "lorawan.appKey refused: not hex at digit 1");
    row("devAddr as a number", R"({"lorawan":{"devAddr":12345678}})",
        "lorawan.devAddr refused: a number where 8 hex digits belong");
    // Only appKey, nwkSKey and appSKey may be masked; a devEui made of stars is plain non-hex
    // text.
    row("devEui of * is no key", R"({"lorawan":{"devEui":"****************"}})",
        "lorawan.devEui refused: not hex at digit 1");
    // The period must fit in 31 bits: -1, 1.5 and 2147483648 are each refused, with the value
    // echoed back.
    row("negative period", R"({"node":{"appTxDutyCycle":-1}})",
        "node.appTxDutyCycle -1 refused: a whole number 0..2147483647");
    row("period with a fraction", R"({"node":{"appTxDutyCycle":1.5}})",
        "node.appTxDutyCycle 1.5 refused: a whole number 0..2147483647");
    row("period past 31 bits", R"({"node":{"appTxDutyCycle":2147483648}})",
        "node.appTxDutyCycle 2147483648 refused: a whole number 0..2147483647");
    row("class D", R"({"node":{"class":"D"}})",
        R"(node.class "D" refused: "A", "B", "C", or a code 0..255)");
    row("unknown category", R"({"node":{"category":"AI-9"}})",
        R"(node.category "AI-9" refused: "Modbus RTU", "AI-8", "2DI2DO", "CT_55A", "SHT3X", )"
        "or a code 0..255");
    row("check box as text", R"({"node":{"otaa":"yes"}})",
        R"(node.otaa "yes" refused: true (ticked), false (clear) or null (greyed))");
    row("appPort 256", R"({"node":{"appPort":256}})",
        "node.appPort 256 refused: a whole number 0..255");
    row("baud not offered", R"({"bridge":{"baud":1200}})",
        "bridge.baud 1200 refused: one of 2400, 4800, 9600, 14400, 19200, 38400, 115200");
    // A null baud is refused too, which is why a null printed for an unnamed baud code cannot be
    // read back.
    row("baud null", R"({"bridge":{"baud":null}})",
        "bridge.baud null refused: one of 2400, 4800, 9600, 14400, 19200, 38400, 115200");
    row("nine data bits", R"({"bridge":{"dataBits":9}})",
        "bridge.dataBits 9 refused: a whole number 5..8");
    row("parity x", R"({"bridge":{"parity":"x"}})",
        R"(bridge.parity "x" refused: "n", "e" or "o")");
    row("one and a half stop bits", R"({"bridge":{"stopBits":1.5}})",
        "bridge.stopBits 1.5 refused: 1 or 2");
    // More than four rows is refused; fewer rows are accepted and padded, as the round-trip rows
    // show.
    row("five rows", R"({"bridge":{"rows":[{},{},{},{},{}]}})",
        "bridge.rows refused: 5 rows where up to 4 belong");
    // Row IDs run from 01 to F7, so both 00 and F8 are out of range.
    row("row ID above F7", R"({"bridge":{"rows":[{"id":"F8"}]}})",
        R"(bridge.rows[0].id "F8" refused: hex text 01..F7)");
    row("row ID 00", R"({"bridge":{"rows":[{"id":"00"}]}})",
        R"(bridge.rows[0].id "00" refused: hex text 01..F7)");
    row("row address of five digits", R"({"bridge":{"rows":[{},{},{},{"address":"10000"}]}})",
        R"(bridge.rows[3].address "10000" refused: hex text 0000..FFFF)");
    row("row function not hex", R"({"bridge":{"rows":[{},{"function":"0G"}]}})",
        R"(bridge.rows[1].function "0G" refused: hex text 00..FF)");
    // id must be text when given, and a number is refused even though the value is never written.
    row("id as a number", R"({"id":1})", "id 1 refused: text (it is never written)");
}

void ConfigurationJsonTest::refusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);
    const auto result = configuration_json::fromJson(text);
    const auto* said = std::get_if<QString>(&result);
    QVERIFY2(said, "taken");
    // A refusal must come back, and only its start is compared, so messages may carry more detail.
    QVERIFY2(said->startsWith(refusal), qPrintable(*said));
}

void ConfigurationJsonTest::maskedKeysAreSkipped() {
    // A run of stars of any length counts as masked; masked keys are listed in text order and left
    // unset in the configuration.
    const auto result = parsed(R"({"lorawan":{"devEui":"70B3D57ED0001234",
        "appKey":"********************************","nwkSKey":"***","appSKey":"*"}})");
    QCOMPARE(result.maskedKeys,
             (QStringList{QStringLiteral("lorawan.appKey"), QStringLiteral("lorawan.nwkSKey"),
                          QStringLiteral("lorawan.appSKey")}));
    const CredentialValues& values = result.configuration.credentials;
    // Index 0 holds devEui, and indexes 2 to 4 are the three masked keys.
    QCOMPARE(values[0], QByteArray::fromHex("70B3D57ED0001234"));
    QVERIFY(!values[2] && !values[3] && !values[4]);
}

void ConfigurationJsonTest::keysPrintMasked() {
    // Keys::Masked prints each key as 32 stars whatever its value, while devEui, appEui and
    // devAddr still print in full.
    const QJsonObject lorawan =
        configuration_json::toJson(simulatedDevice(), configuration_json::Keys::Masked)
            .value(QStringLiteral("lorawan"))
            .toObject();
    QCOMPARE(lorawan, object(R"({"devEui":"70B3D57ED0001234","appEui":"70B3D57ED00006A2",
        "appKey":"********************************","nwkSKey":"********************************",
        "appSKey":"********************************","devAddr":"260B1A2F"})"));
}

void ConfigurationJsonTest::unnamedCodesPrintNullAndAreNotWritten() {
    // Baud code 0 (the window's list then selects nothing) and a format whose stop bits position
    // is past the list's end.
    QByteArray block = QByteArray::fromHex("005C") + QByteArray(28, '\0');
    DeviceConfiguration configuration;
    configuration.bridge = settings_blocks::bridgeSettings(block);
    const QJsonObject bridge =
        configuration_json::toJson(configuration, configuration_json::Keys::Shown)
            .value(QStringLiteral("bridge"))
            .toObject();
    // Codes with no name print as null, not as a guessed value.
    QCOMPARE(bridge.value(QStringLiteral("baud")), QJsonValue(QJsonValue::Null));
    QCOMPARE(bridge.value(QStringLiteral("stopBits")), QJsonValue(QJsonValue::Null));
    // missingField names bridge.baud for this block, even though stopBits has no name either.
    QCOMPARE(settings_blocks::missingField(configuration.bridge), QStringLiteral("bridge.baud"));
    // Feeding the printed bridge back to fromJson must be refused, because a null baud is not
    // accepted.
    const auto reread = configuration_json::fromJson(
        QJsonDocument(QJsonObject{{QStringLiteral("bridge"), bridge}}).toJson());
    QVERIFY(std::holds_alternative<QString>(reread));
}

void ConfigurationJsonTest::printedInTheDevicesOrder() {
    const QByteArray text = configuration_json::toText(
        configuration_json::toJson(simulatedDevice(), configuration_json::Keys::Shown));
    QStringList names;
    // Matches each quoted word followed by a colon, in text order, so only keys are collected and
    // values are skipped.
    static const QRegularExpression kName(QStringLiteral("\"(\\w+)\":"));
    for (const auto& match : kName.globalMatch(QString::fromUtf8(text)))
        names.append(match.captured(1));
    // Each of the four rows prints the same five fields in this order.
    const QString row = QStringLiteral("enabled id function address count ");
    QCOMPARE(names.join(u' ') + u' ',
             QStringLiteral("id model status lorawan devEui appEui appKey nwkSKey appSKey devAddr "
                            "node appTxDutyCycle class category otaa adr appPort txConfirm "
                            "bridge baud dataBits parity stopBits rows ") +
                 row + row + row + row);
    // A bridge row reads as one line.
    QVERIFY(text.contains(R"(      {"enabled": false, "id": "01", "function": "04", )"
                          R"("address": "0001", "count": "0002"},)"
                          "\n"));
    // The printed text must still parse to the same object as the fixture.
    QCOMPARE(QJsonDocument::fromJson(text).object(), object(kDevsimConfiguration));
}

QTEST_APPLESS_MAIN(ConfigurationJsonTest)
#include "tst_configuration_json.moc"
