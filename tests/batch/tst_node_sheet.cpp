/*
 * Exercises node_sheet::fromText, which turns an import sheet's bytes into either a NodeSheet or a
 * QString refusal, and BatchReport, which writes, appends to and reloads a per-sheet results file.
 * Good sheets are checked for row count, the upper-cased first dev_eui, its name and app key, and
 * the header column each field was read from. Bad sheets must yield a refusal beginning with the
 * expected text. BatchReport calls return an optional error that is empty on success, and a report
 * in the earlier format, without a station column, loads and is upgraded once it is written to
 * again.
 */
#include "batch/batch_report.h"
#include "batch/node_sheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The network server's import sheet: what is read from a good file, and where a bad one is
// refused (its line and column named) before anything could be sent.
class NodeSheetTest : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot fills rows that the slot of the same name without the suffix then runs once
    // per row.
    void goodSheets_data();
    void goodSheets();
    void badSheets_data();
    void badSheets();
    void reportRoundTrip();
    void lineCutShortStaysApart();
    void earlierReports_data();
    void earlierReports();
};

namespace {

// Given in lower case here, and expected back upper-cased as 70B3D57ED0001234.
constexpr char kEui1[] = "70b3d57ed0001234";
// Holds 32 hex digits, the length app_key takes; chopped(1) below gives the 31-digit case.
constexpr char kKey1[] = "2B7E151628AED2A6ABF7158809CF4F3C";

} // namespace

void NodeSheetTest::goodSheets_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("appKey");    // hex of the first row's, empty when none
    QTest::addColumn<QString>("keyColumn"); // the column appKey's difference is named by
    // The column lorawan.nwkSKey is said to come from: nwk_s_key when the header has none of its
    // names, otherwise the alias the header used.
    QTest::addColumn<QString>("nwkColumn");

    // The second row leaves join_eui and app_key empty, so only the first row's key is compared.
    QTest::newRow("semicolons") << QByteArray("dev_eui;join_eui;app_key;name\n"
                                              "70b3d57ed0001234;70B3D57ED00006A2;") +
                                       kKey1 + ";Pump 1\n0011223344556677;;;Pump 2\n"
                                << 2 << "Pump 1" << kKey1 << "app_key"
                                << "nwk_s_key";
    // The byte order mark and the CR before each LF must not stick to the first header name or the
    // last cell.
    QTest::newRow("commas, Windows line ends, byte order mark")
        << QByteArray("\xEF\xBB\xBF"
                      "name,dev_eui,app_key\r\nPump 1,") +
               kEui1 + "," + kKey1 + "\r\n"
        << 1 << "Pump 1" << kKey1 << "app_key"
        << "nwk_s_key";
    // Inside quotes the separator is data and a doubled quote stands for one, so the name reads
    // Pump; "north". With no app_key column the expected key is empty.
    QTest::newRow("quoted separator and doubled quotes")
        << QByteArray("dev_eui;name\n") + kEui1 + ";\"Pump; \"\"north\"\"\"\n"
        << 1 << "Pump; \"north\""
        << ""
        << "app_key"
        << "nwk_s_key";
    // Header cells are quoted too, so the separator has to be found outside quotes.
    QTest::newRow("quoted fields with commas")
        << QByteArray("\"dev_eui\",\"name\",\"app_key\"\n\"") + kEui1 + "\",\"A, B\",\"" + kKey1 +
               "\"\n"
        << 1 << "A, B" << kKey1 << "app_key"
        << "nwk_s_key";
    // DEV_EUI matches regardless of case, app_eui and f_nwk_s_int_key are taken as aliases, tags
    // is ignored although it holds a comma, and the blank lines add no rows.
    QTest::newRow("aliases, unknown columns, upper-case header, blank lines")
        << QByteArray("DEV_EUI;app_eui;f_nwk_s_int_key;tags;name\n\n") + kEui1 +
               ";70B3D57ED00006A2;000102030405060708090A0B0C0D0E0F;a,b;Pump 1\n\n"
        << 1 << "Pump 1"
        << ""
        << "app_key"
        << "f_nwk_s_int_key";
}

void NodeSheetTest::goodSheets() {
    QFETCH(QByteArray, text);
    const auto read = node_sheet::fromText(text);
    // On a refusal the failure message shows its text.
    QVERIFY2(std::holds_alternative<NodeSheet>(read),
             qPrintable(std::get_if<QString>(&read) ? *std::get_if<QString>(&read) : QString()));
    const NodeSheet& sheet = std::get<NodeSheet>(read);
    QFETCH(int, rows);
    QCOMPARE(int(sheet.rows.size()), rows);
    const NodeRow& first = sheet.rows.first();
    // Rows are numbered from 1 among data rows, so header and blank lines do not shift the number.
    QCOMPARE(first.row, 1);
    QCOMPARE(first.devEui, QStringLiteral("70014C0655010C9A"));
    QFETCH(QString, firstName);
    QCOMPARE(first.name, firstName);
    QFETCH(QString, appKey);
    // credentials[2] holds the app key bytes. When there are none it becomes an empty array whose
    // hex is the empty string expected in those rows.
    QCOMPARE(QString::fromLatin1(first.credentials[2].value_or(QByteArray()).toHex().toUpper()),
             appKey);
    QFETCH(QString, keyColumn);
    QCOMPARE(sheet.columnOf(QStringLiteral("lorawan.appKey")), keyColumn);
    QFETCH(QString, nwkColumn);
    QCOMPARE(sheet.columnOf(QStringLiteral("lorawan.nwkSKey")), nwkColumn);
    // A field the sheet has no column for comes back under its own name.
    QCOMPARE(sheet.columnOf(QStringLiteral("node.appPort")), QStringLiteral("node.appPort"));
}

void NodeSheetTest::badSheets_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");

    const QByteArray header = "dev_eui;app_key;dev_addr;name\n";
    const QByteArray good = QByteArray(kEui1) + ";" + kKey1 + ";260B1A2F;Pump 1\n";
    QTest::newRow("empty file") << QByteArray() << "no header row";
    // Without a header, the good line is read as one, and none of its cells names dev_eui.
    QTest::newRow("no header") << good << "line 1: no dev_eui column";
    QTest::newRow("no dev_eui column") << QByteArray("app_key;name\n") + kKey1 + ";x\n"
                                       << "line 1: no dev_eui column";
    QTest::newRow("quote inside a field")
        << header + good + kEui1 + ";" + kKey1 + ";260B1A2F;Pu\"mp\n"
        << "line 3, column name: a quote inside a field";
    // The opening quote swallows the rest of the line, and the refusal names the column where it
    // opened.
    QTest::newRow("quote never closed")
        << header + good + "0011223344556677;\"" + kKey1 + ";260B1A2F;x\n"
        << "line 3, column app_key: a quoted field that is never closed";
    QTest::newRow("text after the closing quote") << header + "\"0011223344556677\"x;;;\n"
                                                  << "line 2, column dev_eui: text after";
    // The refusal gives the digits counted and the number that belong.
    QTest::newRow("key too short")
        << header + good + "0011223344556677;" + QByteArray(kKey1).chopped(1) + ";;x\n"
        << "line 3, column app_key: 31 hex digits where 32 belong";
    QTest::newRow("dev_addr too long") << header + "0011223344556677;;260B1A2F00;x\n"
                                       << "line 2, column dev_addr: 10 hex digits where 8 belong";
    // Digits are counted from 1, so the G is digit 14.
    QTest::newRow("not hex") << header + "0011223344556G77;;;x\n"
                             << "line 2, column dev_eui: not hex at digit 14";
    // A key cell is never repeated in the refusal.
    QTest::newRow("key not hex") << header +
                                        "0011223344556677;00112233445566778899AABBCCDDEEZZ;;x\n"
                                 << "line 2, column app_key: not hex at digit 31";
    QTest::newRow("dev_eui twice")
        << header + good + "0011223344556677;;;x\n" + QByteArray(kEui1).toUpper() + ";;;y\n"
        << "line 4, column dev_eui: 70014C0655010C9A already stands on line 2";
    QTest::newRow("dev_eui empty") << header + ";" + kKey1 + ";;x\n"
                                   << "line 2, column dev_eui: empty";
    // Two separators give three fields against four header names.
    QTest::newRow("fields missing") << header + good + "0011223344556677;;x\n"
                                    << "line 3: 3 fields where the header names 4";
    // join_eui and app_eui name the same field, which is refused at the header before any data.
    QTest::newRow("alias beside its name") << QByteArray("dev_eui;join_eui;app_eui\n")
                                           << "line 1, column app_eui: the same value "
                                              "as column join_eui names";
}

void NodeSheetTest::badSheets() {
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);
    const auto read = node_sheet::fromText(text);
    const auto* why = std::get_if<QString>(&read);
    QVERIFY(why);
    // startsWith leaves the refusal free to carry more after the expected prefix.
    QVERIFY2(why->startsWith(refusal), qPrintable(*why));
}

void NodeSheetTest::reportRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodes.report.csv"));
    // The report path is the sheet path with .report inserted before .csv.
    QCOMPARE(defaultReportPath(dir.filePath(QStringLiteral("nodes.csv"))), path);
    {
        BatchReport report;
        QVERIFY(!report.startWriting(path));
        // A name holding the separator or quotes must come back unchanged after quoting on write.
        QVERIFY(!report.append({1, "70014C0655010C9A", "N-1", "a;b", "mismatch app_key", "M",
                                "2024-03-05T09:07:02Z", "bench-1"}));
        QVERIFY(!report.append({2, "0011223344556677", "", "\"x\"", "no reply", "",
                                "2024-03-05T09:08:02+01:00", "bench 2"}));
    }
    // The writer lived only in the inner block, so this load runs after it is destroyed.
    BatchReport report;
    QVERIFY(!report.load(path));
    // Written with the station column, so it is the current format.
    QVERIFY(!report.isEarlierFormat());
    QCOMPARE(report.lines().size(), 2);
    QCOMPARE(report.lines().first().name, QStringLiteral("a;b"));
    QCOMPARE(report.lines().last().name, QStringLiteral("\"x\""));
    QCOMPARE(report.lines().last().station, QStringLiteral("bench 2"));
}

void NodeSheetTest::lineCutShortStaysApart() {
    // A full disk cut the last line; the next attempt is appended on a line of its own, and the
    // cut one is refused when read back, never counted.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodes.report.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The header has the station column, but the data line stops inside its time and has no
    // newline.
    file.write("row;dev_eui;id;name;result;model;time;station\n"
               "1;70014C0655010C9A;N-1;Pump;ok;M;2024-03-05T09:0");
    file.close();
    BatchReport report;
    QVERIFY(!report.startWriting(path));
    QVERIFY(!report.append(
        {2, "0011223344556677", "", "", "no reply", "", "2024-03-05T09:08:02Z", "bench-1"}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Index 0 is the header. The cut line stays as written, and the new line starts on a line of
    // its own instead of being joined to it.
    QCOMPARE(lines.value(1), QByteArray("1;70014C0655010C9A;N-1;Pump;ok;M;2024-03-05T09:0"));
    QCOMPARE(lines.value(2),
             QByteArray("2;0011223344556677;;;no reply;;2024-03-05T09:08:02Z;bench-1"));
    BatchReport again;
    const auto refused = again.load(path);
    QVERIFY(refused);
    // Loading refuses the whole file, naming the cut line, instead of skipping it.
    QVERIFY2(refused->contains(u"line 2 is not a report line"), qPrintable(*refused));
}

void NodeSheetTest::earlierReports_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal"); // empty: read
    // The earlier format's header lacks the station column.
    const QByteArray header = "row;dev_eui;id;name;result;model;time\n";
    const QByteArray ok = "1;70014C0655010C9A;N-1;Pump;ok;M;2024-03-05T09:07:02Z\n";
    QTest::newRow("whole") << header + ok + "2;0011223344556677;;;no reply;;2024-03-05T09:08:02Z\n"
                           << QString();
    // A cut line at the very end is refused as cut short, while one followed by another line is
    // not a report line.
    QTest::newRow("last line cut short by a full disk")
        << header + ok + "2;0011223344556677;;;ok;M;2024-03-05T09:0"
        << "line 3 is cut short";
    QTest::newRow("a line cut to its result")
        << header + "1;70014C0655010C9A;N-1;Pump;ok\n" + ok << "line 2 is not a report line";
    // The time field must parse as a time, so t fails.
    QTest::newRow("a time that is none") << header + "1;70014C0655010C9A;N-1;Pump;ok;M;t\n"
                                         << "line 2 is not a report line";
    // A header that is no report header at all is refused up front.
    QTest::newRow("not a report") << QByteArray("dev_eui;app_key\n") << "not a report's header";
}

void NodeSheetTest::earlierReports() {
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodes.report.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    BatchReport report;
    const auto why = report.load(path);
    // An empty refusal in the row means the load must succeed.
    if (!refusal.isEmpty()) {
        QVERIFY(why);
        QVERIFY2(why->contains(refusal), qPrintable(*why));
        return;
    }
    QVERIFY2(!why, qPrintable(why.value_or(QString())));
    QVERIFY(report.isEarlierFormat());
    QCOMPARE(report.lines().size(), 2);
    QVERIFY(report.lines().first().ok());

    // Written to again, it gains the station column and keeps its earlier lines.
    QVERIFY(!report.startWriting(path));
    // Row 3 is appended after the two earlier lines, so the reload must see three lines in the
    // current format.
    QVERIFY(!report.append(
        {3, "0011223344556699", "", "", "ok", "M", "2024-03-06T10:00:00Z", "bench-1"}));
    BatchReport again;
    QVERIFY(!again.load(path));
    QVERIFY(!again.isEarlierFormat());
    QCOMPARE(again.lines().size(), 3);
    QCOMPARE(again.lines().first().devEui, QStringLiteral("70014C0655010C9A"));
    QCOMPARE(again.lines().last().station, QStringLiteral("bench-1"));
}

// No QApplication is created, since nothing here needs one.
QTEST_APPLESS_MAIN(NodeSheetTest)
#include "tst_node_sheet.moc"
