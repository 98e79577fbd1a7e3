#include "window/pages/scan/scan_page.h"

#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "window/views/traffic_log.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list of check boxes, one per item, the defaults ticked.
QListWidget* checkList(const char* name, const QStringList& items, const QStringList& ticked) {
    auto* list = named(new QListWidget, name);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(ticked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
    // No taller than its items: the page then keeps the window within a laptop screen.
    list->setMaximumHeight(
        std::max(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth(),
                 list->minimumSizeHint().height()));
    return list;
}

QStringList tickedItems(const QListWidget* list) {
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    }
    return ticked;
}

QString secondsText(qint64 ms) {
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

} // namespace

ScanPage::ScanPage(TrafficLog& log, QStatusBar* statusBar, QWidget* parent)
    : QWidget(parent), log_(log), statusBar_(statusBar) {
    setObjectName(QStringLiteral("scanPage"));
    QStringList bauds;
    for (int baud : kScanBauds)
        bauds << QString::number(baud);

    fromId_ = named(new QLineEdit(QStringLiteral("01")), "scanFromId");
    toId_ = named(new QLineEdit(QStringLiteral("F7")), "scanToId");
    bauds_ = checkList("scanBauds", bauds, bauds);
    formats_ = checkList("scanFormats", kScanFormats, {QStringLiteral("8N1")});
    timeout_ = named(new QSpinBox, "scanTimeout");
    timeout_->setRange(0, 10000);
    timeout_->setSuffix(QStringLiteral(" ms"));
    timeout_->setSpecialValueText(QStringLiteral("auto (100 ms + wire time)"));
    start_ = named(new QPushButton(QStringLiteral("Start")), "scanStart");
    stop_ = named(new QPushButton(QStringLiteral("Stop")), "scanStop");
    progress_ = named(new QProgressBar, "scanProgress");
    progress_->setFormat(QStringLiteral("Not started"));
    progress_->setValue(0);
    results_ = named(new QTableWidget(0, 4), "scanResults");
    results_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Baud rate"),
                                         QStringLiteral("Format"), QStringLiteral("Model")});
    results_->horizontalHeader()->setStretchLastSection(true);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    use_ = named(new QPushButton(QStringLiteral("Use")), "scanUse");
    for (QPushButton* b : {start_, stop_, use_})
        b->setAutoDefault(false);

    auto* settings = new QFormLayout;
    auto* range = new QHBoxLayout;
    range->addWidget(fromId_);
    range->addWidget(new QLabel(QStringLiteral("to")));
    range->addWidget(toId_);
    settings->addRow(QStringLiteral("Device IDs (hex)"), range);
    settings->addRow(QStringLiteral("Baud rates"), bauds_);
    settings->addRow(QStringLiteral("Formats"), formats_);
    settings->addRow(QStringLiteral("Time-out per probe"), timeout_);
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

    connect(start_, &QPushButton::clicked, this, &ScanPage::start);
    connect(stop_, &QPushButton::clicked, &scan_, &BusScan::stop);
    connect(use_, &QPushButton::clicked, this, &ScanPage::use);
    connect(&scan_, &BusScan::found, this, &ScanPage::found);
    connect(&scan_, &BusScan::progress, this, &ScanPage::progressed);
    connect(&scan_, &BusScan::finished, this, &ScanPage::finished);
    connect(&scan_, &BusScan::lineSkipped, this, [this](const ScanLine& line, const QString& why) {
        statusBar_->showMessage(QStringLiteral("Scan: %1 skipped: %2").arg(line.text(), why));
    });
    setScanning(false);
}

void ScanPage::start() {
    const auto first = hex_text::requestByte(fromId_->text());
    const auto last = hex_text::requestByte(toId_->text());
    const auto inRange = [](std::optional<quint8> id) { return id && modbus::isUnitId(*id); };
    if (!inRange(first) || !inRange(last) || *first > *last) {
        statusBar_->showMessage(QStringLiteral("Scan IDs \"%1\" to \"%2\" refused: enter hex IDs "
                                               "01..F7, the first not above the last; nothing "
                                               "was sent")
                                    .arg(fromId_->text(), toId_->text()));
        return;
    }
    ScanPlan plan;
    plan.portName = portName_ ? portName_() : QString();
    plan.firstId = *first;
    plan.lastId = *last;
    for (const QString& baud : tickedItems(bauds_))
        plan.bauds << baud.toInt();
    for (const QString& format : tickedItems(formats_))
        plan.formats << *parseCharacterFormat(format);
    if (timeout_->value() > 0)
        plan.probeTimeoutMs = timeout_->value();

    emit scanStarting();
    results_->setRowCount(0);
    hits_.clear();
    if (!scan_.start(plan)) {
        statusBar_->showMessage(QStringLiteral("Scan not started: %1").arg(scan_.errorString()));
        return;
    }
    setScanning(true);
    statusBar_->showMessage(QStringLiteral("Scanning %1…").arg(plan.portName));
}

void ScanPage::found(const ScanHit& hit) {
    hits_ << hit;
    const int row = results_->rowCount();
    results_->insertRow(row);
    const bool tcp = !hit.line.format;
    const QStringList cells = {hex_text::byteText(hit.id),
                               tcp ? QStringLiteral("(gateway)") : QString::number(hit.line.baud),
                               tcp ? QStringLiteral("(gateway)") : hit.line.format->text(),
                               hit.model};
    for (int c = 0; c < cells.size(); ++c)
        results_->setItem(row, c, new QTableWidgetItem(cells[c]));
    if (row == 0)
        results_->selectRow(0);
    log_.prependLine(QStringLiteral(" Scan found device %1 at %2: %3")
                         .arg(cells[0], hit.line.text(), hit.model));
}

void ScanPage::progressed(int done, int total, const ScanLine& line, qint64 msLeft) {
    progress_->setMaximum(total);
    progress_->setValue(done);
    progress_->setFormat(
        QStringLiteral("%p% · %1 · at most %2 left").arg(line.text(), secondsText(msLeft)));
}

void ScanPage::finished(int devicesFound, qint64 elapsedMs, bool stopped, const QString& error) {
    setScanning(false);
    const QString how = stopped ? QStringLiteral("stopped") : QStringLiteral("done");
    const QString summary = QStringLiteral("Scan %1: %2 device(s) found in %3")
                                .arg(how)
                                .arg(devicesFound)
                                .arg(secondsText(elapsedMs));
    progress_->setFormat(summary);
    log_.prependLine(u' ' + summary);
    statusBar_->showMessage(error.isEmpty()
                                ? summary + QStringLiteral("; the port is closed")
                                : QStringLiteral("Scan ended: %1; the port is closed").arg(error));
}

void ScanPage::use() {
    const int row = results_->currentRow();
    if (row < 0 || row >= hits_.size()) {
        statusBar_->showMessage(QStringLiteral("Use: choose a found device in the table first"));
        return;
    }
    emit useDevice(hits_[row]);
}

void ScanPage::setScanning(bool scanning) {
    start_->setEnabled(!scanning);
    stop_->setEnabled(scanning);
    use_->setEnabled(!scanning);
}
