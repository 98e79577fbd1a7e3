/*
 * Builds the "COM" page from five frames: port and device ID, the device's serial settings,
 * version, system status, and a manual frame composer that is built but hidden and disabled. Each
 * builder makes its widgets with the widget_factory helpers, stores them into the shared Controls
 * struct under their form names, and lays them out in the frame's own grid. buildComPage places
 * the frames in a two-column grid. No signal is connected here, so the handlers can reach these
 * widgets only once this has run.
 */
#include "window/pages/controls.h"
#include "window/pages/pages.h"
#include "window/pages/widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace widget_factory;

namespace {

// The port-side tables (first three) and the device-side tables (last three) give the same choices
// different item data; the port frame uses the first set and Device Configure the second.
const ComboItems kPortDataBits = {{"5", 1}, {"6", 2}, {"7", 3}, {"8", 4}};
const ComboItems kPortParity = {{"n", 1}, {"e", 2}, {"o", 3}};
const ComboItems kPortStopBits = {{"1", 1}, {"2", 2}};
const ComboItems kDeviceDataBits = {{"5", 0}, {"6", 2}, {"7", 4}, {"8", 6}};
const ComboItems kDeviceParity = {{"n", 0}, {"e", 2}, {"o", 3}};
const ComboItems kDeviceStopBits = {{"1", 0}, {"2", 8}};

QGroupBox* buildPortFrame(QWidget* page, Controls& ui) {
    ui.Frame1 = frame(page, "Frame1", QStringLiteral("COM"));
    auto* f = ui.Frame1;
    ui.Label1 = label(f, "Label1", QStringLiteral("Port"));
    ui.Combo9 = combo(f, "Combo9", {});
    // Editable so a port name can be typed; NoInsert keeps typed text out of the list, which holds
    // only the entries given to it.
    ui.Combo9->setEditable(true);
    ui.Combo9->setInsertPolicy(QComboBox::NoInsert);
    // A gateway's address, the longest name that the box takes in the field, shows whole.
    fitText(ui.Combo9, QStringLiteral("modbus-tcp://192.168.100.200:5020"));
    ui.Label2 = label(f, "Label2", QStringLiteral("Baudrate"));
    ui.Combo2 = combo(f, "Combo2", kBaudRatesByCode);
    ui.Label3 = label(f, "Label3", QStringLiteral("Length"));
    ui.Combo3 = combo(f, "Combo3", kPortDataBits);
    ui.Label4 = label(f, "Label4", QStringLiteral("Parity"));
    ui.Combo4 = combo(f, "Combo4", kPortParity);
    ui.Label5 = label(f, "Label5", QStringLiteral("Stop"));
    ui.Combo5 = combo(f, "Combo5", kPortStopBits);
    ui.Label7 = label(f, "Label7", QStringLiteral("Device ID(01~F7)"));
    ui.Text8 = textBox(f, "Text8", QStringLiteral("01"));
    ui.Command1 = button(f, "Command1", QStringLiteral("Connect"));
    // Made without the factory, so its object name is set by hand, as the factory helpers are
    // given one for every other widget.
    ui.autoReconnect = new QCheckBox(QStringLiteral("Reconnect when the adapter returns"), f);
    ui.autoReconnect->setObjectName(QStringLiteral("autoReconnect"));
    fitDigits(ui.Text8, 4);
    // The data-length list is shown but cannot be changed.
    disable({ui.Combo3});

    auto* grid = new QGridLayout(f);
    // addCaptionedRows returns the first free row, where Connect and the reconnect box go, each
    // spanning both columns.
    const int row = addCaptionedRows(grid, {{ui.Label1, ui.Combo9},
                                            {ui.Label2, ui.Combo2},
                                            {ui.Label3, ui.Combo3},
                                            {ui.Label4, ui.Combo4},
                                            {ui.Label5, ui.Combo5},
                                            {ui.Label7, ui.Text8}});
    grid->addWidget(ui.Command1, row, 0, 1, 2);
    grid->addWidget(ui.autoReconnect, row + 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return f;
}

QGroupBox* buildComposerFrame(QWidget* page, Controls& ui) {
    ui.Frame2 = frame(page, "Frame2", QStringLiteral("Manual frame"));
    auto* f = ui.Frame2;
    ui.Label6 = label(f, "Label6", QStringLiteral("STX"));
    // STX starts as ':' and leads the ASCII frame. The composer's device ID is the port frame's
    // Text8, so this frame has no box of its own for it.
    ui.Text7 = textBox(f, "Text7", QStringLiteral(":"));
    ui.Label8 = label(f, "Label8", QStringLiteral("Function"));
    ui.Text9 = textBox(f, "Text9", QStringLiteral("03"));
    ui.Label10 = label(f, "Label10", QStringLiteral("Address"));
    ui.Text10 = textBox(f, "Text10", QStringLiteral("0004"));
    ui.Label9 = label(f, "Label9", QStringLiteral("Data"));
    ui.Text11 = textBox(f, "Text11", QStringLiteral("0001"));
    ui.Label11 = label(f, "Label11", QStringLiteral("LRC"));
    // LRC and CRC16 start empty; the ASCII button writes its computed LRC into Text12.
    ui.Text12 = textBox(f, "Text12", QString());
    ui.Label12 = label(f, "Label12", QStringLiteral("CRC16"));
    ui.Text13 = textBox(f, "Text13", QString());
    ui.Command2 = button(f, "Command2", QStringLiteral("ASCII"));
    ui.Command3 = button(f, "Command3", QStringLiteral("RTU"));

    auto* grid = new QGridLayout(f);
    const std::pair<QLabel*, QLineEdit*> fields[] = {
        {ui.Label6, ui.Text7},  {ui.Label8, ui.Text9},   {ui.Label10, ui.Text10},
        {ui.Label9, ui.Text11}, {ui.Label11, ui.Text12}, {ui.Label12, ui.Text13}};
    // Captions run along row 0 with their fields under them in row 1, one column per pair: STX,
    // Function, Address, Data, LRC, CRC16.
    int column = 0;
    for (const auto& [caption, field] : fields) {
        grid->addWidget(caption, 0, column);
        grid->addWidget(field, 1, column++);
    }
    grid->addWidget(ui.Command2, 2, 0, 1, 3);
    grid->addWidget(ui.Command3, 2, 3, 1, 3);

    // The whole frame is hidden and disabled along with the STX, address and ASCII widgets, and
    // the function box is disabled as well, so none of it takes input as built.
    hideAndDisable({ui.Frame2, ui.Text7, ui.Text10, ui.Command2, ui.Label6, ui.Label10});
    disable({ui.Text9});
    return f;
}

QGroupBox* buildDeviceConfigureFrame(QWidget* page, Controls& ui) {
    ui.Frame5 = frame(page, "Frame5", QStringLiteral("Device Configure"));
    auto* f = ui.Frame5;
    ui.Label14 = label(f, "Label14", QStringLiteral("Device ID(01~F7)"));
    ui.Text14 = textBox(f, "Text14", QStringLiteral("01"));
    ui.Label13 = label(f, "Label13", QStringLiteral("Baudrate"));
    fitDigits(ui.Text14, 4);
    ui.Combo1 = combo(f, "Combo1", kBaudRatesByCode);
    ui.Command5 = button(f, "Command5", QStringLiteral("Setup Baudrate"));
    ui.Label25 = label(f, "Label25", QStringLiteral("Length"));
    ui.Combo6 = combo(f, "Combo6", kDeviceDataBits);
    ui.Label26 = label(f, "Label26", QStringLiteral("Parity"));
    ui.Combo7 = combo(f, "Combo7", kDeviceParity);
    ui.Label27 = label(f, "Label27", QStringLiteral("Stop"));
    ui.Combo8 = combo(f, "Combo8", kDeviceStopBits);
    ui.Command8 = button(f, "Command8", QStringLiteral("Setup Configure"));
    // The device ID box, the baud-rate list and both Setup buttons stay enabled; the length,
    // parity and stop lists and all five captions start disabled.
    disable({ui.Combo6, ui.Combo7, ui.Combo8, ui.Label13, ui.Label14, ui.Label25, ui.Label26,
             ui.Label27});

    auto* grid = new QGridLayout(f);
    grid->addWidget(ui.Label14, 0, 0);
    grid->addWidget(ui.Text14, 0, 1);
    grid->addWidget(ui.Label13, 1, 0);
    grid->addWidget(ui.Combo1, 1, 1);
    // Setup Baudrate spans the device ID and baud rows, and Setup Configure the length, parity and
    // stop rows, each beside the inputs it belongs with.
    grid->addWidget(ui.Command5, 0, 2, 2, 1);
    grid->addWidget(ui.Label25, 2, 0);
    grid->addWidget(ui.Combo6, 2, 1);
    grid->addWidget(ui.Label26, 3, 0);
    grid->addWidget(ui.Combo7, 3, 1);
    grid->addWidget(ui.Label27, 4, 0);
    grid->addWidget(ui.Combo8, 4, 1);
    grid->addWidget(ui.Command8, 2, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    return f;
}

QGroupBox* buildVersionFrame(QWidget* page, Controls& ui) {
    ui.Frame13 = frame(page, "Frame13", QStringLiteral("Get Version Number"));
    ui.Command54 = button(ui.Frame13, "Command54", QStringLiteral("Get"));
    ui.Text54 = textBox(ui.Frame13, "Text54", QString());
    // Read-only, and at least 260 pixels wide so a long result shows without scrolling.
    ui.Text54->setReadOnly(true);
    ui.Text54->setMinimumWidth(260);

    auto* grid = new QGridLayout(ui.Frame13);
    grid->addWidget(ui.Command54, 0, 0);
    grid->addWidget(ui.Text54, 0, 1);
    grid->setColumnStretch(1, 1);
    return ui.Frame13;
}

QGroupBox* buildStatusFrame(QWidget* page, Controls& ui) {
    ui.Frame6 = frame(page, "Frame6", QStringLiteral("System Status"));
    ui.Command56 = button(ui.Frame6, "Command56", QStringLiteral("Read Status"));
    ui.Text3 = textBox(ui.Frame6, "Text3", QString());
    // The box beside Read Status is read-only, while the one beside Write Status stays editable
    // for the value to write.
    ui.Text3->setReadOnly(true);
    ui.Command57 = button(ui.Frame6, "Command57", QStringLiteral("Write Status"));
    ui.Text4 = textBox(ui.Frame6, "Text4", QString());

    auto* grid = new QGridLayout(ui.Frame6);
    grid->addWidget(ui.Command56, 0, 0);
    grid->addWidget(ui.Text3, 0, 1);
    grid->addWidget(ui.Command57, 1, 0);
    grid->addWidget(ui.Text4, 1, 1);
    grid->setColumnStretch(1, 1);
    return ui.Frame6;
}

} // namespace

QWidget* buildComPage(Controls& ui) {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(buildPortFrame(page, ui), 0, 0);
    grid->addWidget(buildDeviceConfigureFrame(page, ui), 1, 0);
    // AlignTop keeps the version and status frames at their natural height instead of stretching
    // to match the left column's rows.
    grid->addWidget(buildVersionFrame(page, ui), 0, 1, Qt::AlignTop);
    grid->addWidget(buildStatusFrame(page, ui), 1, 1, Qt::AlignTop);
    // The composer shares the right-hand column; it stays hidden.
    grid->addWidget(buildComposerFrame(page, ui), 2, 1);
    // Row 3 takes all spare height and column 1 all spare width, so the frames stay packed at the
    // top and the left column keeps its natural width.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return page;
}
