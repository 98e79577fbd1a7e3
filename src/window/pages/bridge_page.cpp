/*
 * Builds the page that holds one "Comport(RS485)" frame: a row of serial settings lists, a table
 * of four command rows each with a Try button, and Read and Write buttons beneath. Every widget
 * created is stored into the shared Controls struct, the command rows through CommandRow's
 * references, so other code reaches them by their form names. Nothing here connects a signal, and
 * those Controls pointers stay null until buildBridgePage has run.
 */
#include "window/pages/controls.h"
#include "window/pages/pages.h"
#include "window/pages/widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

using namespace widget_factory;

namespace {

// Pairs each Controls slot, held by reference, with the object name and caption its widget gets,
// so addCommandRows can fill the struct's own pointers from one table.
struct CommandRow {
    QLabel*& caption;
    const char* captionName;
    const char* captionText;
    QCheckBox*& enable;
    const char* enableName;
    bool enabledAtStart;
    QLineEdit*& deviceId;
    const char* deviceIdName;
    QLineEdit*& function;
    const char* functionName;
    QLineEdit*& address;
    const char* addressName;
    QLineEdit*& lengthOrData;
    const char* lengthOrDataName;
};

// The enable boxes are bare: their stored caption is clipped to the box itself.
void showIndicatorOnly(QCheckBox* check) {
    // The width is the style's indicator width for this box plus two pixels, read through an
    // option initialised from the box so its current style applies.
    QStyleOptionButton option;
    option.initFrom(check);
    const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, check);
    check->setFixedWidth(indicator + 2);
}

// Rows go from firstRow downward, one per CommandRow, and the i-th row's Try button lands in
// tryButtons[i]; the array holds four, so at most four rows may be passed.
void addCommandRows(QGroupBox* f, QGridLayout* grid, int firstRow,
                    std::initializer_list<CommandRow> rows,
                    std::array<QPushButton*, 4>& tryButtons) {
    int row = firstRow;
    for (const CommandRow& r : rows) {
        QPushButton*& tryButton = tryButtons[std::size_t(row - firstRow)];
        // Object names count from one, so the first row's button is bridgeTry1.
        const QByteArray tryName = "bridgeTry" + QByteArray::number(row - firstRow + 1);
        tryButton = button(f, tryName.constData(), QStringLiteral("Try"));
        tryButton->setToolTip(QStringLiteral("Read this command once on the Registers page"));
        r.caption = label(f, r.captionName, QString::fromLatin1(r.captionText));
        r.enable = checkBox(f, r.enableName, QStringLiteral("Check4"));
        r.enable->setCheckState(r.enabledAtStart ? Qt::Checked : Qt::Unchecked);
        showIndicatorOnly(r.enable);
        // Each row starts as device 01, function 04, address 0001 and length 0002, in boxes sized
        // for two, two, four and four digits.
        r.deviceId = textBox(f, r.deviceIdName, QStringLiteral("01"));
        r.function = textBox(f, r.functionName, QStringLiteral("04"));
        r.address = textBox(f, r.addressName, QStringLiteral("0001"));
        r.lengthOrData = textBox(f, r.lengthOrDataName, QStringLiteral("0002"));
        fitDigits(r.deviceId, 2);
        fitDigits(r.function, 2);
        fitDigits(r.address, 4);
        fitDigits(r.lengthOrData, 4);
        grid->addWidget(r.caption, row, 0);
        grid->addWidget(r.enable, row, 1, Qt::AlignHCenter);
        grid->addWidget(r.deviceId, row, 2);
        grid->addWidget(r.function, row, 3);
        grid->addWidget(r.address, row, 4);
        grid->addWidget(r.lengthOrData, row, 5);
        grid->addWidget(tryButton, row++, 6);
    }
}

QLayout* buildPortSettingsRow(QGroupBox* f, Controls& ui) {
    ui.Label49 = label(f, "Label49", QStringLiteral("Baudrate"));
    ui.Combo11 = combo(f, "Combo11", kBaudRatesByCode);
    ui.Label50 = label(f, "Label50", QStringLiteral("Length"));
    // The item data of these lists differs from the COM page's lists for the same choices, so a
    // value read from here carries this page's codes.
    ui.Combo13 = combo(f, "Combo13", {{"5", 0}, {"6", 4}, {"7", 8}, {"8", 12}});
    ui.Label51 = label(f, "Label51", QStringLiteral("Parity"));
    ui.Combo14 = combo(f, "Combo14", {{"n", 0}, {"e", 2}, {"o", 3}});
    ui.Label52 = label(f, "Label52", QStringLiteral("Stop"));
    ui.Combo15 = combo(f, "Combo15", {{"1", 16}, {"2", 48}});

    auto* row = new QHBoxLayout;
    const std::pair<QLabel*, QComboBox*> settings[] = {{ui.Label49, ui.Combo11},
                                                       {ui.Label50, ui.Combo13},
                                                       {ui.Label51, ui.Combo14},
                                                       {ui.Label52, ui.Combo15}};
    for (const auto& [caption, list] : settings) {
        row->addWidget(caption);
        row->addWidget(list);
        row->addSpacing(12);
    }
    row->addStretch(1);
    return row;
}

QGridLayout* buildCommandTable(QGroupBox* f, Controls& ui) {
    ui.Label58 = label(f, "Label58", QStringLiteral("Command Enable"));
    ui.Label53 = label(f, "Label53", QStringLiteral("Device ID"));
    ui.Label57 = label(f, "Label57", QStringLiteral("(01~F7)"));
    ui.Label54 = label(f, "Label54", QStringLiteral("Function"));
    ui.Label55 = label(f, "Label55", QStringLiteral("Address"));
    ui.Label56 = label(f, "Label56", QStringLiteral("Length/Data"));

    auto* grid = new QGridLayout;
    // Captions fill row 0 and the range hint sits under Device ID in row 1, so the command rows
    // start at row 2; column 0 holds each row's name.
    grid->addWidget(ui.Label58, 0, 1, Qt::AlignHCenter);
    grid->addWidget(ui.Label53, 0, 2);
    grid->addWidget(ui.Label57, 1, 2);
    grid->addWidget(ui.Label54, 0, 3);
    grid->addWidget(ui.Label55, 0, 4);
    grid->addWidget(ui.Label56, 0, 5);
    // Boxes bind in the order device ID, function, address, length/data: Text30 to Text33 for the
    // first row, but descending numbers for the others, such as Text37 down to Text34 for the
    // second. Only the first two rows start enabled.
    addCommandRows(f, grid, 2,
                   {{ui.Label59, "Label59", "Command1", ui.Check4, "Check4", true, ui.Text30,
                     "Text30", ui.Text31, "Text31", ui.Text32, "Text32", ui.Text33, "Text33"},
                    {ui.Label60, "Label60", "Command2", ui.Check5, "Check5", true, ui.Text37,
                     "Text37", ui.Text36, "Text36", ui.Text35, "Text35", ui.Text34, "Text34"},
                    {ui.Label61, "Label61", "Command3", ui.Check6, "Check6", false, ui.Text41,
                     "Text41", ui.Text40, "Text40", ui.Text39, "Text39", ui.Text38, "Text38"},
                    {ui.Label62, "Label62", "Command4", ui.Check7, "Check7", false, ui.Text45,
                     "Text45", ui.Text44, "Text44", ui.Text43, "Text43", ui.Text42, "Text42"}},
                   ui.bridgeTry);
    // Stretching the empty column 7 keeps columns 0 to 6 at their natural widths and sends spare
    // width to the right.
    grid->setColumnStretch(7, 1);
    return grid;
}

} // namespace

QWidget* buildBridgePage(Controls& ui) {
    auto* page = new QWidget;
    ui.Frame12 = frame(page, "Frame12", QStringLiteral("Comport(RS485)"));
    auto* f = ui.Frame12;
    auto* frameLayout = new QVBoxLayout(f);
    frameLayout->addLayout(buildPortSettingsRow(f, ui));
    frameLayout->addLayout(buildCommandTable(f, ui));
    ui.Command35 = button(f, "Command35", QStringLiteral("Read"));
    ui.Command36 = button(f, "Command36", QStringLiteral("Write"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ui.Command35);
    buttons->addWidget(ui.Command36);
    frameLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(f);
    // The stretch below keeps the frame at its natural height at the top of the page.
    layout->addStretch(1);
    return page;
}
