/*
 * Builds the Batch page and ties its buttons to file dialogs and to programming one node at a
 * time. openSheet loads the sheet and the report beside it, and replaces sheet_ and report_ only
 * when both loads succeed; loaded_ then gates export, labels and programming. programNext checks,
 * in order: that no node is under way, that a sheet is open, that a row is pending, that a port is
 * chosen, that the device ID is valid, and that the report can be written. Only then does anything
 * reach the link. While a node is programmed, the four buttons are disabled and two signals
 * bracket the work so the window can give up its port and take it back.
 */
#include "batch_page/batch_page.h"

#include "batch/node_export.h"
#include "batch/provisioner.h"
#include "batch_page/batch_table.h"
#include "device/blocking_link.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "labels/label_files.h"
#include "labels/node_label.h"
#include "serial/traffic_log.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so creating and naming a widget fit in one
// expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The status-bar sentence for a result. Refused, Failed and any other kind, Aborted included, fall
// through to the "failed" sentence carrying the line's result text.
QString whatBecameOf(const ProvisionResult& result) {
    const ReportLine& line = result.line;
    switch (result.kind) {
    case ProvisionResult::Kind::Ok:
        return QStringLiteral("Batch: row %1 (%2) programmed and verified")
            .arg(line.row)
            .arg(line.devEui);
    case ProvisionResult::Kind::AlreadyProgrammed:
        return QStringLiteral("Batch: %1; nothing was written")
            .arg(line.result.mid(QStringLiteral("refused ").size()));
    case ProvisionResult::Kind::Mismatch:
        return QStringLiteral("Batch: row %1 reads back other than written (%2)")
            .arg(line.row)
            .arg(line.result);
    case ProvisionResult::Kind::Refused:
    case ProvisionResult::Kind::Failed:
        break;
    }
    return QStringLiteral("Batch: row %1 failed: %2").arg(line.row).arg(line.result);
}

} // namespace

BatchPage::BatchPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent)
    : QWidget(parent), log_(log), statusBar_(statusBar), sheet_(std::make_unique<NodeSheet>()),
      report_(std::make_unique<BatchReport>()) {
    setObjectName(QStringLiteral("batchPage"));
    open_ = named(new QPushButton(QStringLiteral("Open CSV…")), "batchOpen");
    sheetName_ = named(new QLabel(QStringLiteral("No sheet open")), "batchSheet");
    showKeys_ = named(new QCheckBox(QStringLiteral("Show keys")), "batchShowKeys");
    table_ = named(new QTableWidget(0, 0), "batchTable");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide(); // the sheet's row numbers are a column of their own
    programNext_ = named(new QPushButton(QStringLiteral("Program next")), "batchProgramNext");
    progress_ = named(new QProgressBar, "batchProgress");
    progress_->setFormat(QStringLiteral("No sheet open"));
    progress_->setValue(0);
    profileId_ =
        named(new QLineEdit(QString::fromLatin1(node_label::kDefaultProfileId)), "batchProfileId");
    // Eight characters: as many as the profile ID's hex digits that writeLabelsTo checks.
    profileId_->setMaxLength(8);
    export_ = named(new QPushButton(QStringLiteral("Export…")), "batchExport");
    labels_ = named(new QPushButton(QStringLiteral("Labels…")), "batchLabels");
    for (QPushButton* b : {open_, programNext_, export_, labels_})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(open_);
    top->addWidget(sheetName_, 1);
    top->addWidget(showKeys_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(programNext_);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Profile ID")));
    bottom->addWidget(profileId_);
    bottom->addWidget(export_);
    bottom->addWidget(labels_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(bottom);

    connect(open_, &QPushButton::clicked, this, &BatchPage::chooseSheet);
    connect(programNext_, &QPushButton::clicked, this, &BatchPage::programNext);
    connect(export_, &QPushButton::clicked, this, &BatchPage::chooseExport);
    connect(labels_, &QPushButton::clicked, this, &BatchPage::chooseLabels);
    connect(showKeys_, &QCheckBox::toggled, this, &BatchPage::refresh);
    // The page starts with every button enabled.
    setProgramming(false);
}

BatchPage::~BatchPage() = default;

bool BatchPage::openSheet(const QString& path) {
    // Refused while a node is programmed, so that the sheet and report are never swapped under a
    // write.
    if (programming_)
        return false;
    auto loaded = node_sheet::load(path);
    if (const auto* refusal = std::get_if<QString>(&loaded)) {
        statusBar_->showMessage(QStringLiteral("Batch: %1; nothing is sent").arg(*refusal));
        return false;
    }
    // The report is loaded into a fresh object; on error the current one stays untouched.
    auto report = std::make_unique<BatchReport>();
    if (const auto error = report->load(defaultReportPath(path))) {
        statusBar_->showMessage(QStringLiteral("Batch: %1").arg(*error));
        return false;
    }
    *sheet_ = std::move(std::get<NodeSheet>(loaded));
    report_ = std::move(report);
    loaded_ = true;
    sheetName_->setText(
        QStringLiteral("%1 (report %2)")
            .arg(QFileInfo(path).fileName(), QFileInfo(report_->path()).fileName()));
    refresh();
    statusBar_->showMessage(QStringLiteral("Batch: %1 rows in %2, %3 programmed")
                                .arg(sheet_->rows.size())
                                .arg(path)
                                .arg(report_->programmedCount()));
    return true;
}

void BatchPage::exportTo(const QString& path) {
    // On success the variant holds the number of programmed rows that were exported.
    const auto exported = node_export::write(path, *sheet_, *report_);
    if (const auto* error = std::get_if<QString>(&exported)) {
        statusBar_->showMessage(QStringLiteral("Batch export: %1").arg(*error));
        return;
    }
    statusBar_->showMessage(QStringLiteral("Batch export: %1 programmed row(s) with their keys in "
                                           "%2, readable by its owner only")
                                .arg(std::get<int>(exported))
                                .arg(path));
}

void BatchPage::writeLabelsTo(const QString& folder) {
    // Checked before any file is written; lower-case hex is accepted and upper-cased for the
    // labels.
    if (!node_label::isProfileId(profileId_->text())) {
        statusBar_->showMessage(QStringLiteral("Profile ID \"%1\" refused: 8 hex digits, as in "
                                               "00000000; no label was written")
                                    .arg(profileId_->text()));
        return;
    }
    const auto labels = label_files::write(folder, *sheet_, *report_, profileId_->text().toUpper());
    if (const auto* error = std::get_if<QString>(&labels)) {
        statusBar_->showMessage(QStringLiteral("Batch labels: %1").arg(*error));
        return;
    }
    const auto& written = std::get<label_files::Written>(labels);
    QString message =
        QStringLiteral("Batch labels: %1 written to %2").arg(written.files.size()).arg(folder);
    // Each skipped entry is a reason of its own, appended after the count.
    if (!written.skipped.isEmpty())
        message += QStringLiteral("; ") + written.skipped.join(QStringLiteral("; "));
    statusBar_->showMessage(message);
}

void BatchPage::chooseSheet() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open the nodes' CSV"),
                                                      {}, QStringLiteral("CSV files (*.csv)"));
    // A cancelled dialog gives an empty path, and nothing is opened.
    if (!path.isEmpty())
        openSheet(path);
}

void BatchPage::chooseExport() {
    if (!loaded_) {
        statusBar_->showMessage(QStringLiteral("Batch export: open a CSV first"));
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export the programmed nodes"), {},
                                     QStringLiteral("CSV files (*.csv)"));
    if (!path.isEmpty())
        exportTo(path);
}

void BatchPage::chooseLabels() {
    if (!loaded_) {
        statusBar_->showMessage(QStringLiteral("Batch labels: open a CSV first"));
        return;
    }
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Folder for the labels"));
    if (!folder.isEmpty())
        writeLabelsTo(folder);
}

void BatchPage::programNext() {
    // The link below runs an event loop: a second click meanwhile must not start another node.
    if (programming_) {
        statusBar_->showMessage(QStringLiteral("Batch: a node is being programmed; wait for it"));
        return;
    }
    if (!loaded_) {
        statusBar_->showMessage(QStringLiteral("Batch: open a CSV first; nothing was sent"));
        return;
    }
    // No row means every row of the sheet is already programmed in the report.
    const NodeRow* row = nextPendingRow(*sheet_, *report_);
    if (!row) {
        statusBar_->showMessage(QStringLiteral("Batch: every row is programmed; nothing was sent"));
        return;
    }
    // Without a line source the BatchLine is empty, so the empty-port refusal follows.
    const BatchLine line = line_ ? line_() : BatchLine{};
    if (line.portName.isEmpty()) {
        statusBar_->showMessage(QStringLiteral("Batch: choose a port on the COM page; nothing "
                                               "was sent"));
        return;
    }
    // Text longer than two characters is refused without being read, matching the one or two hex
    // digits that --id accepts.
    const auto deviceId =
        line.deviceId.size() <= 2 ? hex_text::requestByte(line.deviceId) : std::nullopt;
    if (!deviceId || !modbus::isUnitId(*deviceId)) {
        statusBar_->showMessage(QStringLiteral("Device ID \"%1\" refused: a hex ID 01..F7; "
                                               "nothing was sent")
                                    .arg(line.deviceId));
        return;
    }
    // The report must be writable before the port is touched, so a report that cannot be written
    // leaves the device unaddressed.
    if (const auto error = report_->startWriting()) {
        statusBar_->showMessage(QStringLiteral("Batch: %1; nothing was sent").arg(*error));
        return;
    }
    // The order is: disable the buttons, let the window release its port, program, refresh the
    // table, let the window reconnect, enable the buttons again. program runs to its end within
    // this call.
    setProgramming(true);
    emit programStarting();
    program(*row, line, *deviceId);
    refresh();
    emit programFinished();
    setProgramming(false);
}

void BatchPage::program(const NodeRow& row, const BatchLine& line, quint8 deviceId) {
    BlockingLink link;
    // A port that does not open is told in the status bar, and nothing is sent.
    if (const auto failure = link.open(line.portName, line.settings)) {
        statusBar_->showMessage(QStringLiteral("Batch: %1 not opened: %2; nothing was sent")
                                    .arg(line.portName, *failure));
        return;
    }
    Provisioner provisioner(link, deviceId);
    const ProvisionResult result =
        provisioner.program(*sheet_, row, DeviceConfiguration{}, *report_);
    // Each attempt's outcome is put at the top of the traffic log, with the row and devEui.
    log_.prependLine(
        QStringLiteral(" Batch row %1 %2: %3").arg(row.row).arg(row.devEui, result.line.result));
    statusBar_->showMessage(result.reportError.isEmpty()
                                ? whatBecameOf(result)
                                : whatBecameOf(result) + QStringLiteral("; ") + result.reportError);
}

void BatchPage::refresh() {
    // Rebuilt from the sheet and report; also called when Show keys is toggled, to mask or unmask
    // the keys.
    batch_table::fill(table_, *sheet_, *report_, showKeys_->isChecked());
    const int total = int(sheet_->rows.size());
    const int done = report_->programmedCount();
    // At least 1, so an empty sheet does not give a bar with minimum and maximum both 0, which
    // QProgressBar shows as busy.
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    progress_->setFormat(loaded_ ? QStringLiteral("%1 of %2 programmed").arg(done).arg(total)
                                 : QStringLiteral("No sheet open"));
}

void BatchPage::setProgramming(bool programming) {
    programming_ = programming;
    // Only the four buttons are disabled; Show keys and the profile ID stay usable.
    for (QPushButton* b : {open_, programNext_, export_, labels_})
        b->setEnabled(!programming);
}
