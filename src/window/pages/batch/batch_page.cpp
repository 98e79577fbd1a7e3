/*
 * Programs the nodes of a CSV sheet one at a time, with the batch's state kept in a job. Opening a
 * sheet opens the job and fills the table from its rows. Program next checks the port and device
 * ID, claims the next row for this station, opens the serial line chosen on the COM page and hands
 * the line, claim, job and report to a Provisioner. claim_ marks a node in progress from the claim
 * until endProgramming, and during that time the sheet, job, export and label controls are
 * disabled. While the page is shown, a timer polls the job for rows that other benches changed.
 * Export and labels both work from the job's programmed rows.
 */
#include "window/pages/batch/batch_page.h"

#include "batch/batch_job.h"
#include "batch/node_export.h"
#include "batch/provisioner.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "labels/label_files.h"
#include "labels/node_label.h"
#include "link/device_link.h"
#include "window/pages/batch/batch_table.h"
#include "window/views/traffic_log.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// How often the page looks at the job for other benches' progress while it is shown.
constexpr int kFollowIntervalMs = 1000;
// A row's change is stamped when it is written and seen once committed, a moment later: each
// look reaches back this far.
constexpr qint64 kFollowOverlapMs = 2000;

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// AlreadyProgrammed shows only the job's result text, and Ok and Mismatch include the row number.
// Refused, Failed and Aborted share the generic failure text after the switch.
QString whatBecameOf(const ProvisionResult& result) {
    const ReportLine& line = result.line;
    switch (result.kind) {
    case ProvisionResult::Kind::Ok:
        return QStringLiteral("Batch: row %1 (%2) programmed and verified")
            .arg(line.row)
            .arg(line.devEui);
    case ProvisionResult::Kind::AlreadyProgrammed:
        return QStringLiteral("Batch: %1; nothing was written").arg(line.result);
    case ProvisionResult::Kind::Mismatch:
        return QStringLiteral("Batch: row %1 reads back other than written (%2)")
            .arg(line.row)
            .arg(line.result);
    case ProvisionResult::Kind::Refused:
    case ProvisionResult::Kind::Failed:
    case ProvisionResult::Kind::Aborted:
        break;
    }
    // Reached for the three kinds that break out of the switch, and for any kind the switch does
    // not list.
    return QStringLiteral("Batch: row %1 failed: %2").arg(line.row).arg(line.result);
}

// A file dialog over the page that goes when it closes. It leaves the window live: what is
// chosen arrives through its signals, with no event loop of its own.
QFileDialog* fileDialog(QWidget* page, const QString& caption, const QString& folder,
                        const QString& filter = {}) {
    // The dialog is parented to the page, so a dialog still open when the page goes is deleted
    // with it.
    auto* dialog = new QFileDialog(page, caption, folder, filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

} // namespace

BatchPage::BatchPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent)
    : QWidget(parent), log_(log), statusBar_(statusBar), station_(QSysInfo::machineHostName()),
      report_(std::make_unique<BatchReport>()) {
    setObjectName(QStringLiteral("batchPage"));
    open_ = named(new QPushButton(QStringLiteral("Open CSV…")), "batchOpen");
    sheetName_ = named(new QLabel(QStringLiteral("No sheet open")), "batchSheet");
    job_ = named(new QLineEdit, "batchJob");
    job_->setPlaceholderText(QStringLiteral("the SQLite file beside the sheet, or "
                                            "postgresql://USER@HOST/DBNAME"));
    job_->setToolTip(QStringLiteral("Where the batch's state is kept: empty for a file beside the "
                                    "sheet, or a PostgreSQL database that several benches share "
                                    "(the password from PGPASSWORD or ~/.pgpass)"));
    showKeys_ = named(new QCheckBox(QStringLiteral("Show keys")), "batchShowKeys");
    table_ = named(new QTableWidget(0, 0), "batchTable");
    // Cells are read-only, and the table only mirrors the job.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide(); // the sheet's row numbers are a column of their own
    // BatchTable fills and updates table_ from job rows and counts the programmed ones. The page
    // writes no cells itself.
    rows_ = std::make_unique<BatchTable>(table_);
    programNext_ = named(new QPushButton(QStringLiteral("Program next")), "batchProgramNext");
    progress_ = named(new QProgressBar, "batchProgress");
    progress_->setFormat(QStringLiteral("No sheet open"));
    progress_->setValue(0);
    profileId_ =
        named(new QLineEdit(QString::fromLatin1(node_label::kDefaultProfileId)), "batchProfileId");
    // The cap matches the 8 hex digits that profileIdTaken requires. Shorter or non-hex text is
    // still refused there.
    profileId_->setMaxLength(8);
    labelDpi_ = named(new QSpinBox, "batchLabelDpi");
    // The range and default come from node_label.
    labelDpi_->setRange(node_label::kLowestDpi, node_label::kHighestDpi);
    labelDpi_->setValue(node_label::kDefaultDpi);
    labelDpi_->setSuffix(QStringLiteral(" dpi"));
    labelDpi_->setToolTip(QStringLiteral("The label printer's dots per inch: the labels keep their "
                                         "size on paper"));
    export_ = named(new QPushButton(QStringLiteral("Export…")), "batchExport");
    labels_ = named(new QPushButton(QStringLiteral("Labels…")), "batchLabels");
    // These buttons never act as default buttons, so a scanner's Return cannot click them.
    for (QPushButton* b : {open_, export_, labels_})
        b->setAutoDefault(false);
    // A barcode scanner's Return clicks it while it has the focus, which it keeps throughout.
    programNext_->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(open_);
    top->addWidget(sheetName_, 1);
    top->addWidget(new QLabel(QStringLiteral("Job")));
    top->addWidget(job_, 1);
    top->addWidget(showKeys_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(programNext_);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Profile ID")));
    bottom->addWidget(profileId_);
    bottom->addWidget(labelDpi_);
    bottom->addWidget(export_);
    bottom->addWidget(labels_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(bottom);

    // The timer runs only while a sheet is open and the page is visible. openSheet and showEvent
    // start it, and hideEvent stops it.
    follow_.setInterval(kFollowIntervalMs);
    connect(&follow_, &QTimer::timeout, this, &BatchPage::followJob);
    connect(open_, &QPushButton::clicked, this, &BatchPage::chooseSheet);
    connect(programNext_, &QPushButton::clicked, this, &BatchPage::programNext);
    connect(export_, &QPushButton::clicked, this, &BatchPage::chooseExport);
    connect(labels_, &QPushButton::clicked, this, &BatchPage::chooseLabels);
    connect(showKeys_, &QCheckBox::toggled, this, [this](bool show) { rows_->setShowKeys(show); });
    // Sets the idle state before any sheet is open.
    setProgramming(false);
}

BatchPage::~BatchPage() {
    // The window around the page is gone by now: what became of the node goes to the job and
    // the report only.
    if (provisioner_ && provisioner_->running()) {
        // Disconnecting first means any finished signal from the abort does not call nodeFinished
        // on the page being destroyed.
        disconnect(provisioner_.get(), nullptr, this, nullptr);
        provisioner_->abort();
    } else if (claim_ && batch_)
        batch_->job->release(*claim_);
    if (link_)
        link_->close();
}

bool BatchPage::programming() const {
    // A node is in progress exactly while a claim is held, from a successful claim in programNext
    // until endProgramming resets it.
    return bool(claim_);
}

bool BatchPage::openSheet(const QString& path) {
    // The sheet cannot be swapped while a node is being programmed. A false return means nothing
    // changed.
    if (programming())
        return false;
    // The trimmed Job field chooses where the batch's state is kept.
    auto opened = batch_job::open({path, job_->text().trimmed(), {}});
    if (const auto* refusal = std::get_if<QString>(&opened)) {
        statusBar_->showMessage(QStringLiteral("Batch: %1; nothing is sent").arg(*refusal));
        return false;
    }
    auto batch = std::make_unique<OpenedBatch>(std::get<OpenedBatch>(std::move(opened)));
    // Asking for every change since time zero gives the full row set and the job's clock in one
    // read. If that read fails, the new job is dropped and the current sheet stays.
    const auto everything = batch->job->changesSince(0);
    if (const auto* why = std::get_if<QString>(&everything)) {
        statusBar_->showMessage(QStringLiteral("Batch: the job could not be read: %1").arg(*why));
        return false;
    }
    // The page switches to the new batch only after the open and the first read have both
    // succeeded.
    batch_ = std::move(batch);
    sheetFolder_ = QFileInfo(path).absolutePath();
    // Later polls compare against this job-side time, so the page's own clock never enters the
    // comparison.
    seenUntilMs_ = std::get<JobChanges>(everything).nowMs;
    rows_->fill(std::get<JobChanges>(everything).rows);
    sheetName_->setText(QStringLiteral("%1 (job %2, report %3)")
                            .arg(QFileInfo(path).fileName(),
                                 batch_->job->location().kind == JobLocation::Kind::Sqlite
                                     ? QFileInfo(batch_->job->location().path).fileName()
                                     : batch_->job->location().text(),
                                 QFileInfo(batch_->reportPath).fileName()));
    showProgress();
    // A sheet opened while the page is hidden starts being followed in showEvent instead.
    if (isVisible())
        follow_.start();
    statusBar_->showMessage(QStringLiteral("Batch: %1 rows in %2, %3 programmed")
                                .arg(rows_->rowCount())
                                .arg(path)
                                .arg(rows_->programmedCount()));
    return true;
}

void BatchPage::followJob() {
    if (!batch_)
        return;
    // Reaching back kFollowOverlapMs catches late commits. For example, after a poll at job time
    // 10000, the next poll asks from 8000, so a row stamped 9500 but committed after the earlier
    // poll still arrives.
    const auto changes = batch_->job->changesSince(seenUntilMs_ - kFollowOverlapMs);
    if (const auto* why = std::get_if<QString>(&changes)) {
        statusBar_->showMessage(QStringLiteral("Batch: the job could not be read: %1").arg(*why));
        return;
    }
    const JobChanges& changed = std::get<JobChanges>(changes);
    // seenUntilMs_ moves forward only after a successful read. After a failure, the next tick asks
    // for the same window again.
    seenUntilMs_ = changed.nowMs;
    rows_->update(changed.rows);
    // Another bench took a sheet with new rows in: they are read once, whole.
    if (changed.rowCount > rows_->rowCount()) {
        const auto all = batch_->job->rows();
        // If the full read fails, the table keeps its rows. The counts still differ, so the next
        // tick tries again.
        if (const auto* rows = std::get_if<QList<JobRow>>(&all))
            rows_->update(*rows);
    }
    showProgress();
}

void BatchPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catching up at once means the table is current when shown, not one interval later.
    if (batch_) {
        followJob();
        follow_.start();
    }
}

void BatchPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // No polling happens while the page is hidden.
    follow_.stop();
}

// Shared by export and labels. It returns nothing with no message when no batch is open, and
// nothing with a status message naming `what` when the job cannot be read.
std::optional<QList<JobRow>> BatchPage::programmedRows(const QString& what) {
    if (!batch_)
        return std::nullopt;
    auto programmed = batch_->job->programmedRows();
    if (const auto* why = std::get_if<QString>(&programmed)) {
        statusBar_->showMessage(
            QStringLiteral("Batch %1: the job could not be read: %2").arg(what, *why));
        return std::nullopt;
    }
    return std::get<QList<JobRow>>(std::move(programmed));
}

void BatchPage::exportTo(const QString& path, bool force) {
    const auto programmed = programmedRows(QStringLiteral("export"));
    if (!programmed)
        return;
    // force is passed through to node_export::write. On success, write returns the number of rows
    // it exported.
    const auto exported = node_export::write({path, batch_->ownFiles, force}, *programmed);
    if (const auto* error = std::get_if<QString>(&exported)) {
        statusBar_->showMessage(QStringLiteral("Batch export: %1").arg(*error));
        return;
    }
    statusBar_->showMessage(QStringLiteral("Batch export: %1 programmed row(s) with their keys in "
                                           "%2, readable by its owner only")
                                .arg(std::get<int>(exported))
                                .arg(path));
}

bool BatchPage::profileIdTaken() {
    // Returns true for a valid profile ID. Otherwise it reports the refusal and returns false.
    if (node_label::isProfileId(profileId_->text()))
        return true;
    statusBar_->showMessage(QStringLiteral("Profile ID \"%1\" refused: 8 hex digits, as in "
                                           "00000000; no label was written")
                                .arg(profileId_->text()));
    return false;
}

void BatchPage::writeLabelsTo(const QString& folder) {
    if (!profileIdTaken())
        return;
    const auto programmed = programmedRows(QStringLiteral("labels"));
    if (!programmed)
        return;
    // The profile ID is passed upper-cased, whatever case was typed.
    const auto labels =
        label_files::write(folder, *programmed, profileId_->text().toUpper(), labelDpi_->value());
    if (const auto* error = std::get_if<QString>(&labels)) {
        statusBar_->showMessage(QStringLiteral("Batch labels: %1").arg(*error));
        return;
    }
    const auto& written = std::get<label_files::Written>(labels);
    QString message =
        QStringLiteral("Batch labels: %1 written to %2").arg(written.files.size()).arg(folder);
    // Each skipped entry's text follows the count, separated by semicolons.
    if (!written.skipped.isEmpty())
        message += QStringLiteral("; ") + written.skipped.join(QStringLiteral("; "));
    statusBar_->showMessage(message);
}

void BatchPage::chooseSheet() {
    QFileDialog* dialog = fileDialog(this, QStringLiteral("Open the nodes' CSV"), {},
                                     QStringLiteral("CSV files (*.csv)"));
    // Only an existing file can be chosen.
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { openSheet(path); });
    // open() shows the dialog window-modal and returns at once, so the path arrives later through
    // fileSelected.
    dialog->open();
}

void BatchPage::chooseExport() {
    if (!batch_) {
        statusBar_->showMessage(QStringLiteral("Batch export: open a CSV first"));
        return;
    }
    // The dialog asks before it names a file that exists.
    QFileDialog* dialog = fileDialog(this, QStringLiteral("Export the programmed nodes"),
                                     sheetFolder_, QStringLiteral("CSV files (*.csv)"));
    // The save mode is what makes the dialog ask before naming an existing file.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { exportTo(path, true); });
    dialog->open();
}

void BatchPage::chooseLabels() {
    if (!batch_) {
        statusBar_->showMessage(QStringLiteral("Batch labels: open a CSV first"));
        return;
    }
    // The profile ID is checked before the folder dialog opens, so a bad ID is refused without
    // asking for a folder.
    if (!profileIdTaken())
        return;
    QFileDialog* dialog = fileDialog(this, QStringLiteral("Folder for the labels"), sheetFolder_);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& folder) { writeLabelsTo(folder); });
    dialog->open();
}

void BatchPage::programNext() {
    // The scanner's next Return comes here, however the button was pressed.
    programNext_->setFocus(Qt::OtherFocusReason);
    if (programming()) {
        statusBar_->showMessage(QStringLiteral("Batch: a node is being programmed; wait for it"));
        return;
    }
    if (!batch_) {
        statusBar_->showMessage(QStringLiteral("Batch: open a CSV first; nothing was sent"));
        return;
    }
    // With no line source set, an empty BatchLine is used, and its empty port name is refused
    // below.
    const BatchLine line = line_ ? line_() : BatchLine{};
    if (line.portName.isEmpty()) {
        statusBar_->showMessage(QStringLiteral("Batch: choose a port on the COM page; nothing "
                                               "was sent"));
        return;
    }
    // Only text of one or two characters is parsed as a hex byte. Text such as "100" is refused
    // without being parsed.
    const auto deviceId =
        line.deviceId.size() <= 2 ? hex_text::requestByte(line.deviceId) : std::nullopt;
    if (!deviceId || !modbus::isUnitId(*deviceId)) {
        statusBar_->showMessage(QStringLiteral("Device ID \"%1\" refused: a hex ID 01..F7; "
                                               "nothing was sent")
                                    .arg(line.deviceId));
        return;
    }
    // The row is claimed only after every local check has passed, so refused input never holds a
    // row.
    ClaimOutcome claimed = batch_->job->claimNext(station_);
    if (claimed.kind == ClaimOutcome::Kind::NoneLeft) {
        // The table is refreshed from the job before the message explains that no row is left.
        followJob();
        statusBar_->showMessage(QStringLiteral("Batch: no row is left to program: every row is "
                                               "programmed or being programmed by another "
                                               "bench; nothing was sent"));
        return;
    }
    if (claimed.kind != ClaimOutcome::Kind::Claimed) {
        statusBar_->showMessage(
            QStringLiteral("Batch: the job could not be used: %1; nothing was sent")
                .arg(claimed.why));
        return;
    }
    // If the report cannot be written, the row just claimed is released, so it stays free for any
    // bench.
    if (const auto error = report_->startWriting(batch_->reportPath)) {
        batch_->job->release(claimed.claim);
        statusBar_->showMessage(QStringLiteral("Batch: %1; nothing was sent").arg(*error));
        return;
    }
    // Setting claim_ here makes programming() true. Both ways a node ends, lineFailed and
    // nodeFinished, reach endProgramming to clear it.
    claim_ = std::make_unique<JobClaim>(claimed.claim);
    deviceId_ = *deviceId;
    // The claimed row is redrawn at once, without waiting for the next poll.
    rows_->update({claim_->row});
    setProgramming(true);
    emit programStarting();
    // Each node gets a new link. Its outcome arrives in lineOpened or lineFailed, and one of them
    // carries the node on.
    link_ = std::make_unique<DeviceLink>();
    connect(link_.get(), &DeviceLink::opened, this, &BatchPage::lineOpened);
    connect(link_.get(), &DeviceLink::openFailed, this, &BatchPage::lineFailed);
    link_->open(line.portName, line.settings);
}

void BatchPage::lineOpened() {
    // The provisioner is built only once the line is open. It uses the device ID that programNext
    // checked and stored.
    provisioner_ = std::make_unique<Provisioner>(*link_, deviceId_, *batch_->job, *report_);
    connect(provisioner_.get(), &Provisioner::finished, this, &BatchPage::nodeFinished);
    // The provisioner starts with a default-constructed DeviceConfiguration.
    provisioner_->start(*claim_, DeviceConfiguration{});
}

void BatchPage::lineFailed(const QString& reason) {
    // The release must come before endProgramming, which resets claim_.
    batch_->job->release(*claim_);
    // The port name is asked for again through line_, so the message shows the port chosen now.
    const QString port = line_ ? line_().portName : QString();
    endProgramming();
    statusBar_->showMessage(
        QStringLiteral("Batch: %1 not opened: %2; nothing was sent").arg(port, reason));
    emit programFinished();
}

void BatchPage::nodeFinished(const ProvisionResult& result) {
    // The outcome is logged before the claim is cleared.
    log_.prependLine(QStringLiteral(" Batch row %1 %2: %3")
                         .arg(result.line.row)
                         .arg(result.line.devEui, result.line.result));
    endProgramming();
    // A recording error is appended to the outcome rather than replacing it.
    statusBar_->showMessage(result.recordError.isEmpty()
                                ? whatBecameOf(result)
                                : whatBecameOf(result) + QStringLiteral("; ") + result.recordError);
    emit programFinished();
}

void BatchPage::endProgramming() {
    // The link and the provisioner may be on the stack below: they go once it has unwound.
    if (link_) {
        link_->close();
        // release empties the pointer at once, so later code sees no link. The object itself is
        // deleted only after control returns to the event loop.
        link_.release()->deleteLater();
    }
    if (provisioner_)
        provisioner_.release()->deleteLater();
    // Clearing claim_ is what makes programming() false again.
    claim_.reset();
    setProgramming(false);
    // The poll picks up the state in which the provisioner left the row.
    followJob();
}

void BatchPage::showProgress() {
    const int total = rows_->rowCount();
    const int done = rows_->programmedCount();
    // The maximum is at least 1, so an empty sheet shows "0 of 0" on an empty bar. A maximum of 0
    // would turn the bar into a busy indicator.
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    progress_->setFormat(batch_ ? QStringLiteral("%1 of %2 programmed").arg(done).arg(total)
                                : QStringLiteral("No sheet open"));
}

void BatchPage::setProgramming(bool programming) {
    // "Program next" stays enabled, and refuses while a node is programmed: a disabled button
    // would give its focus to the next field, where the scanner's Return would land.
    for (QPushButton* b : {open_, export_, labels_})
        b->setEnabled(!programming);
    // The Job field is locked as well, because openSheet reads it.
    job_->setEnabled(!programming);
}
