/*
 * Table-driven tests of adapter_text's tool tip and one-line summary, and of
 * adapter_info::sameAdapter. The rows expect the tool tip to list only the known fields, one per
 * line, with USB IDs as four upper-case hex digits. The summary joins path, description,
 * manufacturer and "serial" number with commas. sameAdapter should compare serial numbers when the
 * lost adapter has one, and device paths when it has none.
 */
#include "link/adapter_info.h"
#include "window/connection/adapter_text.h"

#include <QTest>

// Registers AdapterInfo with the meta-type system so that addColumn and QFETCH can carry it in
// test rows.
Q_DECLARE_METATYPE(AdapterInfo)

namespace {

// A fully described USB adapter; the rows below start from it and change single fields.
AdapterInfo ftdi() {
    return {QStringLiteral("/dev/ttyUSB0"),
            QStringLiteral("FT232R USB UART"),
            QStringLiteral("FTDI"),
            QStringLiteral("A10K3XYZ"),
            0x0403,
            0x6001};
}

} // namespace

class AdapterTextTest : public QObject {
    Q_OBJECT
private slots:
    void toolTipAndSummary_data();
    void toolTipAndSummary();
    void sameAdapter_data();
    void sameAdapter();
};

void AdapterTextTest::toolTipAndSummary_data() {
    QTest::addColumn<AdapterInfo>("adapter");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("summary");
    QTest::newRow("USB adapter, all known")
        << ftdi()
        << "/dev/ttyUSB0\nFT232R USB UART\nManufacturer: FTDI\nSerial number: A10K3XYZ\n"
           "USB vendor ID: 0403\nUSB product ID: 6001"
        << "/dev/ttyUSB0, FT232R USB UART, FTDI, serial A10K3XYZ";
    // No manufacturer or serial number: both texts leave those parts out, and 0x10C4 and 0xEA60
    // appear as 10C4 and EA60.
    AdapterInfo noSerial{
        QStringLiteral("/dev/ttyACM0"), QStringLiteral("CP2102N"), {}, {}, 0x10C4, 0xEA60};
    QTest::newRow("no serial number, IDs in upper-case hex")
        << noSerial << "/dev/ttyACM0\nCP2102N\nUSB vendor ID: 10C4\nUSB product ID: EA60"
        << "/dev/ttyACM0, CP2102N";
    // 0x0001 and 0x00A0 must print zero-padded as 0001 and 00A0.
    AdapterInfo smallIds{QStringLiteral("/dev/ttyUSB1"), {}, {}, {}, 0x0001, 0x00A0};
    QTest::newRow("IDs keep four digits")
        << smallIds << "/dev/ttyUSB1\nUSB vendor ID: 0001\nUSB product ID: 00A0"
        << "/dev/ttyUSB1";
    // With only a path known, the tool tip and the summary are both just the path.
    QTest::newRow("pseudo-terminal: the path alone")
        << AdapterInfo{QStringLiteral("/dev/pts/4"), {}, {}, {}, {}, {}} << "/dev/pts/4"
        << "/dev/pts/4";
}

void AdapterTextTest::toolTipAndSummary() {
    QFETCH(AdapterInfo, adapter);
    QFETCH(QString, toolTip);
    QFETCH(QString, summary);
    QCOMPARE(adapter_text::toolTip(adapter), toolTip);
    QCOMPARE(adapter_text::summary(adapter), summary);
}

void AdapterTextTest::sameAdapter_data() {
    QTest::addColumn<AdapterInfo>("lost");
    QTest::addColumn<AdapterInfo>("candidate");
    QTest::addColumn<bool>("same");
    // Same serial number under a new path counts as the same adapter, as after a re-plug that
    // renames the device.
    AdapterInfo elsewhere = ftdi();
    elsewhere.devicePath = QStringLiteral("/dev/ttyUSB3");
    QTest::newRow("same serial number under another path") << ftdi() << elsewhere << true;
    // Same path but another serial number: the serial number decides, so this is a different
    // adapter.
    AdapterInfo twin = ftdi();
    twin.serialNumber = QStringLiteral("B20Q9");
    QTest::newRow("another serial number under the same path") << ftdi() << twin << false;
    // Without serial numbers only the path is left to compare, so equal paths match and different
    // paths do not.
    const AdapterInfo link{QStringLiteral("/tmp/ttyV0"), {}, {}, {}, {}, {}};
    QTest::newRow("no serial number: the same path") << link << link << true;
    QTest::newRow("no serial number: another path")
        << link << AdapterInfo{QStringLiteral("/tmp/ttyV1"), {}, {}, {}, {}, {}} << false;
}

void AdapterTextTest::sameAdapter() {
    QFETCH(AdapterInfo, lost);
    QFETCH(AdapterInfo, candidate);
    QFETCH(bool, same);
    QCOMPARE(adapter_info::sameAdapter(lost, candidate), same);
}

QTEST_GUILESS_MAIN(AdapterTextTest)
#include "tst_adapter_text.moc"
