/*
 * Builds the Scan page's settings form and runs a bus scan. start() checks the ID range, builds a
 * ScanPlan from the ticked bauds and formats and the time-out, emits scanStarting and hands the
 * plan to BusScan. BusScan's found, skipped, progress and finished signals then fill the results
 * table, the traffic log, the progress bar and the status bar. widening_ is taken from the plan at
 * start, so the advice given after a scan that found nothing matches that scan. Use emits
 * useDevice with the hit on the selected row.
 */
#include "window/pages/scan/scan_page.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "scan/scan_widening.h"
#include "window/pages/scan/scan_results.h"
#include "window/views/traffic_log.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Sets the object name and returns the same widget, so a widget can be made and named in one
// expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list of check boxes, one per item, the defaults ticked; in rows of `columns` items.
QListWidget* checkList(const char* name, const QStringList& items, const QStringList& ticked,
                       int columns = 1) {
    auto* list = named(new QListWidget, name);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // Checkable and enabled but not selectable, so a click only toggles the tick.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // An item is ticked when its text is in ticked; texts in ticked that match no item are
        // ignored.
        item->setCheckState(ticked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
    // No bigger than its items: the page then keeps the window within a laptop screen.
    const int rows = int(items.size() + columns - 1) / columns;
    const int frames = 2 * list->frameWidth();
    // The height is the rows times one row's height plus the frame on both sides, but never less
    // than the list's minimum size hint.
    list->setMaximumHeight(
        std::max(list->sizeHintForRow(0) * rows + frames, list->minimumSizeHint().height()));
    // With several columns the items flow left to right on a fixed grid; each cell is as wide as
    // the widest text plus one average character, and there are no scroll bars because the list is
    // sized to show every item.
    if (columns > 1) {
        const QSize cell(list->sizeHintForColumn(0) + list->fontMetrics().averageCharWidth(),
                         list->sizeHintForRow(0));
        list->setFlow(QListView::LeftToRight);
        list->setWrapping(true);
        list->setGridSize(cell);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A row wraps before an item that would reach the view's last pixel: one pixel spare.
        list->setFixedSize(cell.width() * columns + frames + 1, cell.height() * rows + frames);
    }
    return list;
}

void tickAll(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
}

// Returns the ticked texts in list order; start() parses them back into bauds and formats.
QStringList tickedItems(const QListWidget* list) {
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    }
    return ticked;
}

// Milliseconds shown as seconds with one decimal; e.g. 2500 becomes "2.5 s".
QString secondsText(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

} // namespace

// Builds every control, lays the settings out beside the progress bar, results and Use button, and
// wires the buttons and the scan's signals.
ScanPage::ScanPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent)
    : QWidget(parent), log_(log), statusBar_(statusBar) {
    setObjectName(QStringLiteral("scanPage"));
    QStringList bauds;
    // Every baud the scan knows is offered, and each is ticked by default.
    for (int baud : kScanBauds)
        bauds << QString::number(baud);

    // The defaults span the whole range 01..F7 that start() accepts.
    fromId_ = named(new QLineEdit(QStringLiteral("01")), "scanFromId");
    toId_ = named(new QLineEdit(QStringLiteral("F7")), "scanToId");
    bauds_ = checkList("scanBauds", bauds, bauds);
    // Six a row: the 8-bit formats above, the 7-bit ones below.
    formats_ = checkList("scanFormats", kScanFormats, {QStringLiteral("8N1")}, 6);
    allFormats_ = named(new QPushButton(QStringLiteral("All formats")), "scanAllFormats");
    timeout_ = named(new QSpinBox, "scanTimeout");
    // Zero shows the special text and puts no time-out into the plan, so the plan keeps its own
    // value.
    timeout_->setRange(0, 10000);
    timeout_->setSuffix(QStringLiteral(" ms"));
    timeout_->setSpecialValueText(QStringLiteral("auto (100 ms + wire time)"));
    stopAtFirst_ =
        named(new QCheckBox(QStringLiteral("stop at the first device")), "scanStopAtFirst");
    start_ = named(new QPushButton(QStringLiteral("Start")), "scanStart");
    stop_ = named(new QPushButton(QStringLiteral("Stop")), "scanStop");
    progress_ = named(new QProgressBar, "scanProgress");
    progress_->setFormat(QStringLiteral("Not started"));
    progress_->setValue(0);
    results_ = new ScanResults;
    use_ = named(new QPushButton(QStringLiteral("Use")), "scanUse");
    for (QPushButton* b : {allFormats_, start_, stop_, use_})
        b->setAutoDefault(false);

    auto* settings = new QFormLayout;
    auto* range = new QHBoxLayout;
    range->addWidget(fromId_);
    range->addWidget(new QLabel(QStringLiteral("to")));
    range->addWidget(toId_);
    settings->addRow(QStringLiteral("Device IDs (hex)"), range);
    settings->addRow(QStringLiteral("Baud rates"), bauds_);
    auto* formats = new QVBoxLayout;
    formats->addWidget(formats_);
    formats->addWidget(allFormats_, 0, Qt::AlignLeft);
    settings->addRow(QStringLiteral("Formats"), formats);
    settings->addRow(QStringLiteral("Time-out per probe"), timeout_);
    settings->addRow(stopAtFirst_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    settings->addRow(buttons);

    auto* found = new QVBoxLayout;
    found->addWidget(progress_);
    found->addWidget(results_, 1);
    found->addWidget(use_, 0, Qt::AlignLeft);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(settings);
    layout->addLayout(found, 1);

    // All formats only ticks the format list; the bauds and other settings are left alone.
    connect(allFormats_, &QPushButton::clicked, this, [this] { tickAll(formats_); });
    connect(start_, &QPushButton::clicked, this, &ScanPage::start);
    // Stop goes straight to the scan; the page learns that the scan has ended through finished.
    connect(stop_, &QPushButton::clicked, &scan_, &BusScan::stop);
    connect(use_, &QPushButton::clicked, this, &ScanPage::use);
    connect(&scan_, &BusScan::found, this, &ScanPage::found);
    connect(&scan_, &BusScan::progress, this, &ScanPage::progressed);
    connect(&scan_, &BusScan::skipped, this, &ScanPage::skipped);
    connect(&scan_, &BusScan::finished, this, &ScanPage::finished);
    // The page starts idle: Start, All formats and Use are enabled, and Stop is disabled.
    setScanning(false);
}

void ScanPage::start() {
    const auto first = hex_text::requestByte(fromId_->text());
    const auto last = hex_text::requestByte(toId_->text());
    // Each ID must parse as a hex byte and be a unit ID, and the first may not exceed the last;
    // e.g. 05 to 03 is refused.
    const auto inRange = [](std::optional<quint8> id) { return id && modbus::isUnitId(*id); };
    if (!inRange(first) || !inRange(last) || *first > *last) {
        statusBar_->showMessage(QStringLiteral("Scan IDs \"%1\" to \"%2\" refused: enter hex IDs "
                                               "01..F7, the first not above the last; nothing "
                                               "was sent")
                                    .arg(fromId_->text(), toId_->text()));
        return;
    }
    ScanPlan plan;
    // Without a port source, the plan gets an empty port name.
    plan.portName = portName_ ? portName_() : QString();
    plan.firstId = *first;
    plan.lastId = *last;
    for (const QString& baud : tickedItems(bauds_))
        plan.bauds << baud.toInt();
    for (const QString& format : tickedItems(formats_))
        plan.formats << *parseCharacterFormat(format);
    if (timeout_->value() > 0)
        plan.probeTimeoutMs = timeout_->value();
    plan.stopAtFirst = stopAtFirst_->isChecked();

    // Emitted before the scan opens the port, so the window can close its own connection first;
    // the old results are cleared even if the start then fails.
    emit scanStarting();
    results_->clearResults();
    if (!scan_.start(plan)) {
        statusBar_->showMessage(QStringLiteral("Scan not started: %1").arg(scan_.errorString()));
        return;
    }
    // Records what this plan left narrow, so wideningAdvice() can name it if nothing is found.
    widening_ = wideningLeft(plan);
    setScanning(true);
    statusBar_->showMessage(QStringLiteral("Scanning %1…").arg(plan.portName));
}

// Each hit goes to the results table and, after a leading space, to the traffic log.
void ScanPage::found(const ScanHit& hit) {
    results_->addHit(hit);
    log_.prependLine(QStringLiteral(" Scan found device %1 at %2: %3")
                         .arg(hex_text::byteText(hit.id), hit.line.text(), hit.model));
}

// A skipped setting is added as a row and reported in both the log and the status bar.
void ScanPage::skipped(const ScanSkip& skip) {
    results_->addSkip(skip);
    const QString text = QStringLiteral("Scan skipped %1: %2").arg(skip.text(), skip.reason);
    log_.prependLine(u' ' + text);
    statusBar_->showMessage(text);
}

// The maximum is set again at every report because the total comes from the scan; the text shows
// the percentage, the line being probed and the most time left.
void ScanPage::progressed(int done, int total, const ScanLine& line, qint64 msLeft) {
    progress_->setMaximum(total);
    progress_->setValue(done);
    progress_->setFormat(
        QStringLiteral("%p% · %1 · at most %2 left").arg(line.text(), secondsText(msLeft)));
}

// Re-enables the controls and puts the summary into the progress bar. Advice on widening is added
// only when nothing was found, the scan was not stopped and there was no error. Either way the
// status bar says the port is closed.
void ScanPage::finished(int devicesFound, qint64 elapsedMs, bool stopped, const QString& error) {
    setScanning(false);
    const QString how = stopped ? QStringLiteral("stopped") : QStringLiteral("done");
    QString summary = QStringLiteral("Scan %1: %2 device(s) found in %3")
                          .arg(how)
                          .arg(devicesFound)
                          .arg(secondsText(elapsedMs));
    progress_->setFormat(summary);
    if (devicesFound == 0 && !stopped && error.isEmpty())
        summary += wideningAdvice();
    log_.prependLine(u' ' + summary);
    statusBar_->showMessage(error.isEmpty()
                                ? summary + QStringLiteral("; the port is closed")
                                : QStringLiteral("Scan ended: %1; the port is closed").arg(error));
}

// Names only the settings that widening_ flags; e.g. with bauds and timeout flagged it gives two
// steps joined by stepsText(). With nothing flagged it returns an empty string, so nothing is
// appended.
QString ScanPage::wideningAdvice() const {
    QStringList steps;
    if (widening_.bauds)
        steps << QStringLiteral("tick every rate under \"Baud rates\"");
    if (widening_.formats)
        steps << QStringLiteral("press \"All formats\"");
    if (widening_.timeout)
        steps << QStringLiteral("set \"Time-out per probe\" to %1 ms").arg(kPatientProbeTimeoutMs);
    return steps.isEmpty() ? QString() : QStringLiteral("; to look further, ") + stepsText(steps);
}

// Emits useDevice only when the current row holds a hit; a skipped-setting row, or no row at all,
// leaves a hint in the status bar.
void ScanPage::use() {
    const std::optional<ScanHit> hit = results_->chosenHit();
    if (!hit) {
        statusBar_->showMessage(QStringLiteral("Use: choose a found device in the table first"));
        return;
    }
    emit useDevice(*hit);
}

// Use is disabled while scanning, so a device can be taken only after the scan has finished.
void ScanPage::setScanning(bool scanning) {
    start_->setEnabled(!scanning);
    allFormats_->setEnabled(!scanning);
    stop_->setEnabled(scanning);
    use_->setEnabled(!scanning);
}
