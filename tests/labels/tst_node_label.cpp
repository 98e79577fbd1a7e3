/*
 * Checks the label images that label_files::write saves. At 72 to 1200 dpi, the file must record
 * that resolution and keep the size in inches of a 96-dpi label. The name, or else the id, must
 * appear in its own band below an unchanged DevEUI part. Labels are written to a temporary
 * directory and read back, then compared with reference images built by node_label::image.
 */
#include "labels/label_files.h"
#include "labels/node_label.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

// A node's label as a label printer gets it: the same size on paper at any resolution, the
// resolution in the file, and the node's name (or id) under its DevEUI.
class NodeLabelTest : public QObject {
    Q_OBJECT
private slots:
    void keepsItsSizeOnPaper_data();
    void keepsItsSizeOnPaper();
    void nameOrIdUnderTheDevEui_data();
    void nameOrIdUnderTheDevEui();
};

namespace {

constexpr char kDevEui[] = "0011223344556601";

// The same onboarding text goes into every reference image, so the only difference between them is
// the third field, the line under the DevEUI.
QString onboarding() {
    return node_label::onboardingText(QStringLiteral("70466028A6A4511D"),
                                      QString::fromLatin1(kDevEui), QStringLiteral("00000000"));
}

// A programmed row of a job with this name and id.
JobRow programmedRow(const QString& name, const QString& id) {
    // credentials[1] holds the bytes whose hex onboarding() passes as text, so the written label
    // and the reference images start from the same data.
    JobRow row;
    row.devEui = QString::fromLatin1(kDevEui);
    row.row = 1;
    row.name = name;
    row.id = id;
    row.credentials[1] = QByteArray::fromHex("70466028A6A4511D");
    row.programmed = true;
    return row;
}

// The label written for `row` at `dpi`, read back from its file.
QImage writtenLabel(const JobRow& row, int dpi) {
    // QImage loads the file when it is constructed, so the image outlives the directory deleted on
    // return; a failed write stops the whole run through qFatal.
    QTemporaryDir dir;
    const auto written = label_files::write(dir.path(), {row}, QStringLiteral("00000000"), dpi);
    if (const auto* why = std::get_if<QString>(&written))
        qFatal("no label: %s", qPrintable(*why));
    // value(0) gives an empty path when no file was written, and the image is then null.
    return QImage(std::get<label_files::Written>(written).files.value(0));
}

// True when no pixel of the inclusive area has a gray value below 128; an area with no rows
// returns true.
bool blank(const QImage& picture, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128)
                return false;
        }
    }
    return true;
}

} // namespace

void NodeLabelTest::keepsItsSizeOnPaper_data() {
    QTest::addColumn<int>("dpi");
    for (int dpi : {72, 96, 203, 300, 600, 1200})
        QTest::addRow("%d dpi", dpi) << dpi;
}

void NodeLabelTest::keepsItsSizeOnPaper() {
    QFETCH(int, dpi);
    const QImage atScreen =
        *node_label::image({onboarding(), QString::fromLatin1(kDevEui), {}}, 96);
    const QImage label = writtenLabel(programmedRow({}, {}), dpi);
    QVERIFY(!label.isNull());
    // The resolution stored in the file: dots per metre are dpi / 0.0254, rounded, e.g. 300 dpi
    // gives 11811.02, stored as 11811.
    QCOMPARE(label.dotsPerMeterX(), int(std::lround(dpi / 0.0254)));
    QCOMPARE(label.dotsPerMeterY(), label.dotsPerMeterX());
    // Within half a pixel per module and line of what it was at 96 dpi.
    const double widthInches = double(label.width()) / dpi;
    const double heightInches = double(label.height()) / dpi;
    // The tolerance in inches shrinks as dpi grows: 0.208 at 96 dpi, 0.0667 at 300 and 0.0167 at
    // 1200.
    const double tolerance = 0.5 * 40 / dpi;
    QVERIFY2(std::abs(widthInches - atScreen.width() / 96.0) < tolerance,
             qPrintable(QStringLiteral("%1 in wide").arg(widthInches)));
    QVERIFY2(std::abs(heightInches - atScreen.height() / 96.0) < tolerance,
             qPrintable(QStringLiteral("%1 in high").arg(heightInches)));
}

// A non-empty name is printed in place of the id, and the id is used only when the name is empty.
// A long name is expected in full, and a row with neither gets no extra line.
void NodeLabelTest::nameOrIdUnderTheDevEui_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("printed");
    QTest::newRow("name and id") << "Pump; north"
                                 << "N-1"
                                 << "Pump; north";
    QTest::newRow("id only") << ""
                             << "N-1"
                             << "N-1";
    QTest::newRow("name only") << "Pump; north"
                               << ""
                               << "Pump; north";
    QTest::newRow("a name too long for the label")
        << "Circulation pump of the north building, second floor, boiler room"
        << ""
        << "Circulation pump of the north building, second floor, boiler room";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void NodeLabelTest::nameOrIdUnderTheDevEui() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, printed);
    const QString devEui = QString::fromLatin1(kDevEui);
    const QImage label = writtenLabel(programmedRow(name, id), 300);
    const QImage bare = *node_label::image({onboarding(), devEui, {}}, 300);
    // The DevEUI's line stays where it was; the name's comes under it.
    QCOMPARE(label.copy(bare.rect()), bare.convertToFormat(label.format()));
    const QRect under(0, bare.height(), label.width(), label.height() - bare.height());
    // With nothing to print, the label is exactly as high as the bare one, and the band below has
    // no rows.
    if (printed.isEmpty()) {
        QCOMPARE(label.height(), bare.height());
        return;
    }
    QVERIFY(label.height() > bare.height());
    QVERIFY(!blank(label, under));
    // The whole label must equal a reference image built with the printed text as its third field.
    QCOMPARE(
        label,
        node_label::image({onboarding(), devEui, printed}, 300)->convertToFormat(label.format()));
}

QTEST_MAIN(NodeLabelTest)
#include "tst_node_label.moc"
