/*
 * Builds the Registers page, with the read form on the left and a table of values on the right.
 * Read and each poll sample go form() → registerReadOf → send → answered → show → showValues.
 * Editing a value cell goes through tableWrite and writeEdited, and is followed by a read-back
 * with the table's own read. Polling alternates sample and sampled on a single-shot timer under
 * the polling_ and sampling_ flags, and when logging is on, every answered sample is appended
 * through samples_.
 */
#include "window/pages/registers/registers_page.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "link/device_reply.h"
#include "modbus/modbus_requests.h"
#include "window/connection/transmitter.h"
#include "window/pages/registers/table_write.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>

namespace {

using register_values::Type;

constexpr int kAddressColumn = 0;
constexpr int kValueColumn = 1;
// One hour, the longest interval the poll spin box accepts.
constexpr int kLongestPollMs = 3'600'000;

// Sets the object name and returns the same widget, so creation and naming fit in one assignment.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// QTableWidget::item returns null for a cell that never had an item; one is made, so new rows get
// their cells.
QTableWidgetItem* itemAt(QTableWidget* table, int row, int column) {
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    return item;
}

// Only coils and holding registers can be written, so values read with functions 2 and 4 stay
// read-only.
bool writable(const RegisterRead& read) {
    return read.function == modbus::kReadCoils || read.function == modbus::kReadHoldingRegisters;
}

} // namespace

RegistersPage::RegistersPage(Transmitter& tx, QStatusBar* statusBar, QWidget* parent)
    : QWidget(parent), tx_(tx), statusBar_(statusBar) {
    setObjectName(QStringLiteral("registersPage"));
    shownDevice_ = named(new QLabel(QStringLiteral("No values read yet")), "registersShownDevice");
    table_ = named(new QTableWidget(0, 2), "registersTable");
    table_->setHorizontalHeaderLabels({QStringLiteral("Address"), QStringLiteral("Value")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* values = new QVBoxLayout;
    values->addWidget(shownDevice_);
    values->addWidget(table_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildForm());
    layout->addLayout(values, 1);

    // Single-shot: the next sample is scheduled only once the previous one finishes, so samples
    // never overlap.
    nextSample_.setSingleShot(true);
    connect(&nextSample_, &QTimer::timeout, this, &RegistersPage::sample);
    connect(read_, &QPushButton::clicked, this, &RegistersPage::read);
    connect(poll_, &QPushButton::toggled, this, &RegistersPage::togglePoll);
    connect(log_, &QPushButton::toggled, this, &RegistersPage::toggleLog);
    connect(function_, &QComboBox::currentIndexChanged, this, &RegistersPage::functionChosen);
    connect(type_, &QComboBox::currentIndexChanged, this, &RegistersPage::typeChosen);
    // itemChanged also fires on programmatic setText; showValues blocks the table's signals so its
    // own updates are not taken as edits.
    connect(table_, &QTableWidget::itemChanged, this, &RegistersPage::valueEdited);
    // currentIndexChanged fires only on later changes, so the word-order box's enabled state is
    // set here for the starting type.
    typeChosen();
}

QWidget* RegistersPage::buildForm() {
    auto* form = new QWidget;
    function_ = named(new QComboBox, "registersFunction");
    function_->addItem(QStringLiteral("1 Read coils"), 1);
    function_->addItem(QStringLiteral("2 Read discrete inputs"), 2);
    function_->addItem(QStringLiteral("3 Read holding registers"), 3);
    function_->addItem(QStringLiteral("4 Read input registers"), 4);
    // The form starts on function 3, read holding registers.
    function_->setCurrentIndex(function_->findData(3));
    address_ = named(new QLineEdit(QStringLiteral("0")), "registersAddress");
    address_->setToolTip(QStringLiteral("The protocol address 0 to 65535, decimal or 0x-hex"));
    count_ = named(new QLineEdit(QStringLiteral("10")), "registersCount");
    count_->setToolTip(QStringLiteral("Registers (at most 125) or bits (at most 2000)"));
    type_ = named(new QComboBox, "registersType");
    // Each item carries its enum as an int, which form() casts back.
    for (const QString& name : register_values::typeNames())
        type_->addItem(name, int(*register_values::typeNamed(name)));
    wordOrder_ = named(new QComboBox, "registersWordOrder");
    for (const QString& name : register_values::wordOrderNames())
        wordOrder_->addItem(name, int(*register_values::wordOrderNamed(name)));
    wordOrder_->setToolTip(QStringLiteral("Where a 32-bit value's bytes A (highest) to D stand"));
    read_ = named(new QPushButton(QStringLiteral("Read")), "registersRead");
    pollMs_ = named(new QSpinBox, "registersPollMs");
    // 0 starts the next sample as soon as the previous one has finished.
    pollMs_->setRange(0, kLongestPollMs);
    pollMs_->setValue(1000);
    pollMs_->setSuffix(QStringLiteral(" ms"));
    pollMs_->setToolTip(QStringLiteral("0: as fast as the line allows"));
    poll_ = named(new QPushButton(QStringLiteral("Poll")), "registersPoll");
    poll_->setCheckable(true);
    log_ = named(new QPushButton(QStringLiteral("Log to CSV…")), "registersLog");
    log_->setCheckable(true);
    logFile_ = named(new QLabel(QStringLiteral("Not logging")), "registersLogFile");
    for (QPushButton* button : {read_, poll_, log_})
        button->setAutoDefault(false);

    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(QStringLiteral("Function"), function_);
    layout->addRow(QStringLiteral("Address"), address_);
    layout->addRow(QStringLiteral("Count"), count_);
    layout->addRow(QStringLiteral("Type"), type_);
    layout->addRow(QStringLiteral("Word order"), wordOrder_);
    layout->addRow(read_);
    auto* polling = new QHBoxLayout;
    polling->addWidget(pollMs_, 1);
    polling->addWidget(poll_);
    layout->addRow(QStringLiteral("Poll every"), polling);
    layout->addRow(log_);
    layout->addRow(logFile_);
    return form;
}

RegisterForm RegistersPage::form() const {
    return {function_->currentData().toInt(), address_->text(), count_->text(),
            Type(type_->currentData().toInt()),
            register_values::WordOrder(wordOrder_->currentData().toInt())};
}

std::optional<quint8> RegistersPage::deviceIdOrSay() {
    const auto id = tx_.requestDeviceId();
    // An ID that requestDeviceId gives but isUnitId rejects is refused; with no ID at all, nullopt
    // is returned too.
    if (id && !modbus::isUnitId(*id)) {
        statusBar_->showMessage(QStringLiteral("Registers: device ID %1 refused: no device "
                                               "answers it, enter 01..F7 on the COM page; "
                                               "nothing was sent")
                                    .arg(hex_text::byteText(*id)));
        return std::nullopt;
    }
    return id;
}

std::optional<RegisterRead> RegistersPage::readOrSay() {
    const auto read = registerReadOf(form());
    if (const auto* why = std::get_if<QString>(&read)) {
        statusBar_->showMessage(*why);
        return std::nullopt;
    }
    return std::get<RegisterRead>(read);
}

void RegistersPage::read() {
    const auto id = deviceIdOrSay();
    if (!id)
        return;
    if (const auto read = readOrSay())
        send(*id, *read);
}

void RegistersPage::tryCommand(quint8 deviceId, int function, quint16 address, quint16 count) {
    // Changing the function fires functionChosen, which may switch the type to Bits or Uint16
    // before the check below.
    function_->setCurrentIndex(function_->findData(function));
    address_->setText(QString::number(address));
    count_->setText(QString::number(count));
    // The row's length may not suit the 32-bit type chosen before.
    if (register_values::isThirtyTwoBit(form().type) && count % 2 != 0)
        type_->setCurrentIndex(type_->findData(int(Type::Uint16)));
    // The boxes are filled before the port check, so the row's read stays visible even when
    // nothing is sent.
    if (!tx_.portOpenOrSay())
        return;
    // The row's own device ID is used; the COM page's ID is not consulted here.
    if (const auto read = readOrSay())
        send(deviceId, *read);
}

void RegistersPage::send(quint8 deviceId, const RegisterRead& read,
                         std::function<void(bool)> after) {
    // When nothing is sent, after hears false at once; otherwise the reply callback tells it
    // whether the device answered.
    DeviceReply* reply =
        tx_.send(read.request(deviceId), [this, deviceId, read, after](const Exchange& exchange) {
            if (exchange.answered())
                answered(deviceId, read, exchange);
            if (after)
                after(exchange.answered());
        });
    if (!reply && after)
        after(false);
}

void RegistersPage::answered(quint8 deviceId, const RegisterRead& read, const Exchange& exchange) {
    const QList<register_values::Value> values = read.values(exchange.reply);
    show(deviceId, read, values);
    if (!samples_.logging())
        return;
    // append returns an empty string on success; any text ends logging and is shown.
    const QString failure = samples_.append(QDateTime::currentDateTime(), values);
    if (!failure.isEmpty()) {
        statusBar_->showMessage(QStringLiteral("Registers: logging to %1 stopped: %2")
                                    .arg(QDir::toNativeSeparators(samples_.path()), failure));
        stopLogging();
    }
}

void RegistersPage::show(quint8 deviceId, const RegisterRead& read,
                         const QList<register_values::Value>& values) {
    // The device and read are kept, so an edit writes to what the table shows, not to what the
    // form now says.
    tableDeviceId_ = deviceId;
    tableRead_ = read;
    shown_ = values;
    shownDevice_->setText(QStringLiteral("Values of device %1, function %2")
                              .arg(hex_text::byteText(deviceId))
                              .arg(int(read.function)));
    showValues();
}

void RegistersPage::showValues() {
    // The rows that stay are changed in place: a poll does not move the technician's place.
    const QSignalBlocker quiet(table_);
    // setRowCount keeps the items of rows that remain and drops the rest; itemAt fills the new
    // rows.
    table_->setRowCount(int(shown_.size()));
    const Qt::ItemFlags valueFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                     (writable(tableRead_) ? Qt::ItemIsEditable : Qt::NoItemFlags);
    for (int row = 0; row < shown_.size(); ++row) {
        QTableWidgetItem* address = itemAt(table_, row, kAddressColumn);
        address->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        address->setText(QString::number(shown_[row].address));
        QTableWidgetItem* value = itemAt(table_, row, kValueColumn);
        value->setFlags(valueFlags);
        value->setText(shown_[row].text);
    }
}

void RegistersPage::valueEdited(QTableWidgetItem* item) {
    // Edits outside the value column, or in rows beyond the shown values, are ignored.
    if (item->column() != kValueColumn || item->row() >= shown_.size())
        return;
    const register_values::Value& before = shown_[item->row()];
    // Text equal to the shown value means no real change, so nothing is written.
    if (item->text() == before.text)
        return;
    if (!tx_.portOpenOrSay())
        return showValues();
    // The write uses the table's device and read, so it matches the row's address and type.
    const auto write = tableWrite(tableDeviceId_, tableRead_, before.address, item->text());
    if (const auto* why = std::get_if<QString>(&write)) {
        statusBar_->showMessage(*why);
        return showValues();
    }
    writeEdited(std::get<Request>(write));
}

void RegistersPage::writeEdited(const Request& write) {
    // Copies are taken so that a poll that changes the table meanwhile does not change which read
    // follows the write.
    const quint8 deviceId = tableDeviceId_;
    const RegisterRead read = tableRead_;
    const auto readBack = [this, deviceId, read](const Exchange& exchange) {
        // An abandoned write is not read back; the table only gets its old text again.
        if (exchange.outcome == DeviceSession::Outcome::Abandoned)
            return showValues();
        // The status bar has said what became of the write; it says so again after the read.
        QString failure;
        if (!exchange.answered())
            failure = statusBar_->currentMessage();
        else if (!modbus_requests::echoes(exchange.request, exchange.reply))
            failure = QStringLiteral("%1: the device's echo %2 is not what was sent")
                          .arg(exchange.request.name,
                               QString::fromLatin1(exchange.reply.toHex(' ').toUpper()));
        // What the device holds now goes into the table, whether the write took or not.
        send(deviceId, read, [this, failure](bool answered) {
            // With no answer, the table is rebuilt from the values it held.
            if (!answered)
                showValues();
            if (!failure.isEmpty())
                statusBar_->showMessage(failure);
        });
    };
    // send returns null when nothing went out; the edited cell is then restored.
    if (!tx_.send(write, readBack))
        showValues();
}

void RegistersPage::functionChosen() {
    const bool bits = modbus_requests::readsBits(function_->currentData().toInt());
    // Example: going from function 3 with Uint16 to function 1 picks Bits; going back to 3 picks
    // Uint16, not the type chosen before.
    if (bits != (form().type == Type::Bits))
        type_->setCurrentIndex(type_->findData(int(bits ? Type::Bits : Type::Uint16)));
}

void RegistersPage::typeChosen() {
    wordOrder_->setEnabled(register_values::isThirtyTwoBit(form().type));
}

void RegistersPage::togglePoll(bool on) {
    if (!on)
        return stopPolling();
    const auto id = deviceIdOrSay();
    // The form is checked only once there is a device ID; either refusal unchecks Poll.
    const auto read = id ? readOrSay() : std::nullopt;
    if (!read)
        return stopPolling();
    // The read is fixed when polling starts; later form edits apply only after Poll is pressed
    // again.
    pollRead_ = *read;
    polling_ = true;
    // A sample still on its way from an earlier poll goes on as the first.
    if (!sampling_)
        sample();
}

void RegistersPage::sample() {
    const auto id = deviceIdOrSay();
    // The ID is checked again on every sample, so an ID that becomes unusable stops polling.
    if (!id)
        return stopPolling();
    sampling_ = true;
    // The clock starts before sending, so the interval counts from each request's start.
    sinceSample_.start();
    send(*id, pollRead_, [this](bool) { sampled(); });
}

void RegistersPage::sampled() {
    sampling_ = false;
    // Example: with 1000 ms and a sample that took 300 ms, the next waits 700 ms; one that took
    // 1500 ms goes at once.
    if (polling_)
        nextSample_.start(int(std::max<qint64>(0, pollMs_->value() - sinceSample_.elapsed())));
}

void RegistersPage::stopPolling() {
    polling_ = false;
    nextSample_.stop();
    // Blocking signals keeps the uncheck from calling togglePoll again.
    const QSignalBlocker quiet(poll_);
    poll_->setChecked(false);
}

void RegistersPage::toggleLog(bool on) {
    if (on)
        chooseLogFile();
    else
        stopLogging();
}

void RegistersPage::chooseLogFile() {
    // No event loop of its own: polling goes on while the technician picks a file, which
    // arrives through the dialog's signal.
    auto* dialog = new QFileDialog(this, QStringLiteral("Log the samples to a CSV file"), {},
                                   QStringLiteral("CSV files (*.csv)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // The samples are appended: a file that exists is added to, not written over.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { logTo(path); });
    // finished also fires on Cancel; if logging has not started by then, the button is unchecked.
    connect(dialog, &QDialog::finished, this, [this] {
        if (!samples_.logging())
            stopLogging();
    });
    // open() returns at once and the dialog deletes itself when closed.
    dialog->open();
}

bool RegistersPage::logTo(const QString& path) {
    // start returns an empty string on success; any text names why the file cannot be used.
    const QString failure = samples_.start(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!failure.isEmpty()) {
        statusBar_->showMessage(
            QStringLiteral("Registers: %1 cannot be logged to: %2").arg(shown, failure));
        stopLogging();
        return false;
    }
    // Blocking signals keeps setChecked from calling toggleLog, which would open the dialog again.
    const QSignalBlocker quiet(log_);
    log_->setChecked(true);
    logFile_->setText(QStringLiteral("Logging to %1").arg(shown));
    statusBar_->showMessage(QStringLiteral("Registers: every sample goes into %1").arg(shown));
    return true;
}

void RegistersPage::stopLogging() {
    // Also called when logging never started, to put the label and button back.
    samples_.stop();
    logFile_->setText(QStringLiteral("Not logging"));
    const QSignalBlocker quiet(log_);
    log_->setChecked(false);
}
