/*
 * Builds the window and wires its subsystems together. The constructor creates the widgets first,
 * then the port and timers, the log, the session and the shared transmitter. Each page subsystem
 * is then created with its share of the controls. connectSubsystems holds all the cross-subsystem
 * signal connections. The Scan and Batch pages run on links of their own, so the window's
 * connection steps aside while they work. Keys, defaults and the remembered connection are applied
 * last, in that order.
 */
#include "window/main_window.h"

#include "link/comm_port.h"
#include "link/device_session.h"
#include "link/link_statistics.h"
#include "window/connection/auto_reconnect.h"
#include "window/connection/connection.h"
#include "window/connection/remembered_connection.h"
#include "window/connection/transmitter.h"
#include "window/control_groups.h"
#include "window/menu/traffic_recorder.h"
#include "window/menu/window_menu.h"
#include "window/pages/batch/batch_page.h"
#include "window/pages/composer.h"
#include "window/pages/device_config/bridge_table.h"
#include "window/pages/device_config/credentials.h"
#include "window/pages/device_config/identity_panel.h"
#include "window/pages/device_config/key_defaults.h"
#include "window/pages/device_config/key_visibility.h"
#include "window/pages/device_config/node_parameters.h"
#include "window/pages/device_config/serial_settings.h"
#include "window/pages/io_chart/analog_chart.h"
#include "window/pages/io_panel/analog_inputs.h"
#include "window/pages/io_panel/analog_outputs.h"
#include "window/pages/io_panel/analog_sequences.h"
#include "window/pages/io_panel/digital_io.h"
#include "window/pages/pages.h"
#include "window/pages/registers/bridge_try.h"
#include "window/pages/registers/registers_page.h"
#include "window/pages/scan/scan_page.h"
#include "window/pages/scrolled_page.h"
#include "window/views/config_reply_view.h"
#include "window/views/io_reply_view.h"
#include "window/views/link_statistics_label.h"
#include "window/views/receive_handler.h"
#include "window/views/recording_indicator.h"
#include "window/views/session_status.h"
#include "window/views/status_overflow.h"
#include "window/views/traffic_log.h"
#include "window/views/unread_boxes.h"
#include "window/views/working_fields.h"
#include "window/window_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// The order of construction matters. The control groups copy pointers, so MSComm1 and the timers
// must exist before any group is taken. The log, session and transmitter are passed by reference
// to later subsystems. The views must come before the subsystems that take them, and DigitalIo and
// AnalogInputs before the test and sequence subsystems that use them.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Tarvex_002"));
    setWindowTitle(QStringLiteral("Tarvex_002"));
    setWindowIcon(windowIcon());
    buildWindow();

    // The port has to be set before transmitterControls and connectionControls copy it.
    ui_.MSComm1 = new CommPort(this);
    ui_.MSComm1->setObjectName(QStringLiteral("MSComm1"));
    addTimers();

    log_ = std::make_unique<TrafficLog>(ui_.Text1, ui_.Text5);
    log_->setKeysShown([this] { return keysShown(ui_.Check8); });
    session_ = new DeviceSession(*ui_.MSComm1, this);
    tx_ = std::make_unique<Transmitter>(transmitterControls(ui_), *session_);
    sessionStatus_ = new SessionStatus(*tx_, *ui_.MSComm1, *log_, ui_.statusBar, this);
    receiveHandler_ = new ReceiveHandler(*session_, *log_, ui_.statusBar, this);
    // This object and AutoReconnect below are kept only by their parent, the window; no member
    // points to them.
    new WorkingFields(*session_, *tx_, ui_.Text10, ui_.Text13, ui_.Text23, this);
    connection_ = new Connection(connectionControls(ui_), *log_, this);
    new AutoReconnect(ui_.autoReconnect, ui_.statusBar, *ui_.MSComm1, *connection_, this);
    // The pointer is kept in a local only so that restore can be called at the end of the
    // constructor.
    auto* remembered = new RememberedConnection(connectionControls(ui_), *connection_, this);
    configReplyView_ = new ConfigReplyView(configReplyControls(ui_), this);
    ioReplyView_ = new IoReplyView(ioReplyControls(ui_), this);
    composer_ = new Composer(composerControls(ui_), *tx_, this);
    identityPanel_ = new IdentityPanel(identityPanelControls(ui_), *tx_, this);
    serialSettings_ =
        new SerialSettings(serialSettingsControls(ui_), *tx_, *log_, *ioReplyView_, this);
    credentials_ = new Credentials(credentialControls(ui_), *tx_, *configReplyView_, this);
    nodeParameters_ = new NodeParameters(nodeParameterControls(ui_), *tx_, *configReplyView_, this);
    bridgeTable_ = new BridgeTable(bridgeTableControls(ui_), *tx_, *configReplyView_, this);
    digitalIo_ = new DigitalIo(digitalIoControls(ui_), *tx_, *ioReplyView_, this);
    analogInputs_ = new AnalogInputs(analogInputControls(ui_), *tx_, *ioReplyView_, this);
    analogOutputs_ = new AnalogOutputs(analogOutputControls(ui_), *tx_, this);
    automaticTest_ =
        new AutomaticTest(automaticTestControls(ui_), *tx_, *log_, *digitalIo_, steps_, this);
    analogSequences_ =
        new AnalogSequences(analogSequenceControls(ui_), *tx_, *log_, *analogInputs_, steps_, this);
    connect(ui_.Command4, &QPushButton::clicked, this, [this] { log_->clear(); });
    connectSubsystems();
    addScanPage();
    addBatchPage();
    addRegistersPage();
    addMenuAndRecorder();

    // Keys go into the credential boxes first, then Form_Load sets the defaults, then restore
    // runs. That order lets the remembered connection override the default selections.
    loadKeys();
    Form_Load();
    remembered->restore();
}

// Looks for the key file among candidates next to the executable. On success the status bar names
// the file that was used. Otherwise it lists every place that was tried, in native separators.
void MainWindow::loadKeys() {
    const QStringList candidates = keyFileCandidates(QCoreApplication::applicationDirPath());
    const QString path = findKeyFile(candidates);
    if (loadKeyDefaults(credentialBoxes(ui_), path)) {
        ui_.statusBar->showMessage(
            QStringLiteral("LoRaWAN keys from %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QStringList places;
    for (const QString& candidate : candidates)
        places << QDir::toNativeSeparators(candidate);
    ui_.statusBar->showMessage(
        QStringLiteral("No key file at %1: the appKey, nwkSKey and appSKey boxes start empty")
            .arg(places.join(QStringLiteral(", "))));
}

// Defined here, where TrafficLog and Transmitter are complete types, so that the unique_ptr
// members can be destroyed.
MainWindow::~MainWindow() = default;

void MainWindow::addScanPage() {
    scanPage_ = new ScanPage(*log_, ui_.statusBar);
    ui_.SSTab1->addTab(scrolledPage(scanPage_), QStringLiteral("Scan"));
    // The lambda asks the connection at scan time, so the scan uses the port chosen at that
    // moment.
    scanPage_->setPortSource([this] { return connection_->chosenPortName(); });
    // The scan opens the port itself, with each line setting in turn.
    connect(scanPage_, &ScanPage::scanStarting, this, [this] { closeConnectionForPage(); });
    // A device found by the scan is handed straight to the connection.
    connect(scanPage_, &ScanPage::useDevice, connection_, &Connection::connectTo);
}

void MainWindow::addBatchPage() {
    batchPage_ = new BatchPage(*log_, ui_.statusBar);
    ui_.SSTab1->addTab(scrolledPage(batchPage_), QStringLiteral("Batch"));
    // Read each time the page asks: the chosen port, the line settings text, and the trimmed
    // device ID.
    batchPage_->setLineSource([this] {
        return BatchLine{connection_->chosenPortName(), connection_->settingsText(),
                         ui_.Text8->text().trimmed()};
    });
    // The page programs a node on its own link to the port, one request at a time; the window's
    // connection gives way meanwhile and comes back afterwards.
    connect(batchPage_, &BatchPage::programStarting, this,
            [this] { reconnectAfterBatch_ = closeConnectionForPage(); });
    // Reconnects only if the window had been connected when programming began and the port is
    // still closed. The status message is saved first because Command1_Click writes its own
    // message. If the reconnection fails, that message from Command1_Click is left showing.
    connect(batchPage_, &BatchPage::programFinished, this, [this] {
        if (!reconnectAfterBatch_ || ui_.MSComm1->portOpen())
            return;
        const QString result = ui_.statusBar->currentMessage();
        connection_->Command1_Click();
        // What became of the node matters more than the reconnection; a failed one says why.
        if (ui_.MSComm1->portOpen())
            ui_.statusBar->showMessage(result + QStringLiteral("; the window reconnected"));
    });
}

void MainWindow::addRegistersPage() {
    registersPage_ = new RegistersPage(*tx_, ui_.statusBar);
    QScrollArea* page = scrolledPage(registersPage_);
    ui_.SSTab1->addTab(page, QStringLiteral("Registers"));
    // The page is captured by value, so pageWanted always switches to the Registers tab, whatever
    // order the tabs are in.
    auto* bridgeTry = new BridgeTry(bridgeTryControls(ui_), *registersPage_, this);
    connect(bridgeTry, &BridgeTry::pageWanted, this,
            [this, page] { ui_.SSTab1->setCurrentWidget(page); });
}

// A port that is still opening counts as open, so a connection in progress is given up too. The
// same handler that opens the connection in addBatchPage closes it here. The batch page stores the
// result; the scan page ignores it.
bool MainWindow::closeConnectionForPage() {
    const bool open = ui_.MSComm1->portOpen() || ui_.MSComm1->opening();
    if (open)
        connection_->Command1_Click();
    return open;
}

// Requests reach the recorder from SessionStatus and replies from ReceiveHandler. The recording
// indicator is added to the status bar before the link counters, so it sits to their left.
void MainWindow::addMenuAndRecorder() {
    recorder_ = new TrafficRecorder(ui_.statusBar, this);
    connect(sessionStatus_, &SessionStatus::requestLogged, recorder_,
            &TrafficRecorder::recordRequest);
    connect(receiveHandler_, &ReceiveHandler::replyLogged, recorder_,
            &TrafficRecorder::recordReply);
    menu_ = new WindowMenu(*this, *log_, *recorder_);
    linkStatistics_ = new LinkStatistics(*session_, this);
    ui_.statusBar->addPermanentWidget(new RecordingIndicator(*recorder_, *log_));
    ui_.statusBar->addPermanentWidget(new LinkStatisticsLabel(*linkStatistics_));
    new StatusOverflow(ui_.statusBar, *log_, this);
}

void MainWindow::connectSubsystems() {
    // Every write, and the digital requests, take over from the automatic output test.
    connect(identityPanel_, &IdentityPanel::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(serialSettings_, &SerialSettings::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(credentials_, &Credentials::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(nodeParameters_, &NodeParameters::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(bridgeTable_, &BridgeTable::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(digitalIo_, &DigitalIo::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);
    connect(analogOutputs_, &AnalogOutputs::automaticTestStopRequested, automaticTest_,
            &AutomaticTest::stop);

    // With the port closed nothing drives an output until the technician starts it again.
    connect(connection_, &Connection::portClosed, this, [this] {
        automaticTest_->stop();
        analogSequences_->stop();
    });

    // Once the device confirms new settings, the window follows them.
    connect(serialSettings_, &SerialSettings::confirmed, connection_, &Connection::reconnectWith);

    // What the boxes show was read from the device connected, or is marked as not. A device
    // that confirmed new settings is the same device at them, whether or not the port opens
    // with them at once.
    unreadBoxes_ = new UnreadBoxes(deviceValueBoxes(ui_), this);
    // deviceNow() is evaluated when the signal arrives, so it already gives the new port and line
    // settings.
    connect(connection_, &Connection::settingsTakenOver, this,
            [this] { unreadBoxes_->deviceMovedTo(deviceNow()); });
    connect(connection_, &Connection::connected, this,
            [this] { unreadBoxes_->deviceIs(deviceNow()); });
    // textEdited fires only for the user's edits, not for setText, so a program change of Text8
    // does not count here.
    connect(ui_.Text8, &QLineEdit::textEdited, this,
            [this] { unreadBoxes_->deviceIs(deviceNow()); });

    // The analog values that the panel shows go on the chart too.
    connect(ioReplyView_, &IoReplyView::analogShown, ui_.analogChart, &AnalogChart::addValue);
    // The chart's messages are shown in the shared status bar.
    connect(ui_.analogChart, &AnalogChart::reported, this,
            [this](const QString& message) { ui_.statusBar->showMessage(message); });
}

// Joins port, line settings and ID with '|'. The ID is trimmed and upper-cased, so " 0a" and "0A"
// name the same device.
QString MainWindow::deviceNow() const {
    return ui_.MSComm1->portName() + u'|' + connection_->settingsText() + u'|' +
           ui_.Text8->text().trimmed().toUpper();
}

// Every page but I/O goes into a scroll area. The status bar is taken last, and it must be in ui_
// before any control group is built.
void MainWindow::buildWindow() {
    auto* central = new QWidget(this);
    ui_.SSTab1 = new QTabWidget(central);
    ui_.SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Every page scrolls, so that the log can take more of the height than the pages leave it.
    ui_.SSTab1->addTab(scrolledPage(buildComPage(ui_)), QStringLiteral("COM"));
    ui_.SSTab1->addTab(scrolledPage(buildTarvexPage(ui_)), QStringLiteral("Tarvex"));
    ui_.SSTab1->addTab(scrolledPage(buildBridgePage(ui_)), QStringLiteral("Modbus LoRaWan"));
    ui_.SSTab1->addTab(buildIoPage(ui_), QStringLiteral("I/O"));
    ui_.SSTab1->setCurrentIndex(0);

    // The technician moves the border between the pages and the log.
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("pagesAndLog"));
    // Neither the pages nor the log can be dragged down to zero height.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(ui_.SSTab1);
    splitter->addWidget(buildLogPanel(ui_));
    // Index 1 is the log panel, so extra height goes to the log rather than to the pages.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(splitter);
    setCentralWidget(central);
    // QMainWindow::statusBar() creates the bar if the window has none yet.
    ui_.statusBar = statusBar();
}

// Each entry names a Controls member and its interval in milliseconds. The object name is numbered
// by table position, so the second entry becomes "Timer2" at 2000 ms and is stored in ui_.Timer2.
// The timers are created but not started.
void MainWindow::addTimers() {
    const std::pair<QTimer * Controls::*, int> timers[] = {
        {&Controls::Timer1, 1000}, {&Controls::Timer2, 2000}, {&Controls::Timer3, 1000}};
    int number = 1;
    for (const auto& [member, interval] : timers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("Timer%1").arg(number++));
        timer->setInterval(interval);
        ui_.*member = timer;
    }
}
