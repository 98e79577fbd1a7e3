/*
 * Shows scan results as a read-only four-column table, with one row per found device or skipped
 * setting. The found devices are kept in hits_, so the selected row can be mapped back to its hit;
 * clearResults() empties both together.
 */
#include "window/pages/scan/scan_results.h"

#include "frame/hex_text.h"

#include <QHeaderView>

namespace {

// Column 0's item holds the row's index into the hits; a skipped setting's row holds none.
constexpr int kHitRole = Qt::UserRole;

} // namespace

ScanResults::ScanResults(QWidget* parent) : QTableWidget(0, 4, parent) {
    setObjectName(QStringLiteral("scanResults"));
    setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Baud rate"),
                               QStringLiteral("Format"), QStringLiteral("Model")});
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ScanResults::clearResults() {
    setRowCount(0);
    hits_.clear();
}

void ScanResults::addHit(const ScanHit& hit) {
    // A hit without a character format came through a gateway, so its baud and format cells read
    // (gateway).
    const bool tcp = !hit.line.format;
    const QStringList cells = {hex_text::byteText(hit.id),
                               tcp ? QStringLiteral("(gateway)") : QString::number(hit.line.baud),
                               tcp ? QStringLiteral("(gateway)") : hit.line.format->text(),
                               hit.model};
    const int row = addRow(cells);
    // The index is stored before the hit is appended, so it equals the hit's position in hits_.
    item(row, 0)->setData(kHitRole, int(hits_.size()));
    hits_ << hit;
    // The first hit is selected at once, so Use has a device without a click.
    if (hits_.size() == 1)
        selectRow(row);
}

void ScanResults::addSkip(const ScanSkip& skip) {
    // A skip refused either one format at every baud or one baud at every format; its ID cell
    // stays empty and carries no index.
    const QString every = QStringLiteral("every");
    const QStringList cells = {QString(),
                               skip.formatRefused ? every : QString::number(skip.line.baud),
                               skip.formatRefused ? skip.line.format->text() : every,
                               QStringLiteral("skipped: %1").arg(skip.reason)};
    addRow(cells);
}

std::optional<ScanHit> ScanResults::chosenHit() const {
    const int row = currentRow();
    const QTableWidgetItem* first = row >= 0 ? item(row, 0) : nullptr;
    const QVariant index = first ? first->data(kHitRole) : QVariant();
    // A row without an index, which is a skipped setting, gives no hit.
    if (!index.isValid())
        return std::nullopt;
    return hits_.value(index.toInt());
}

int ScanResults::addRow(const QStringList& cells) {
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < cells.size(); ++c)
        setItem(row, c, new QTableWidgetItem(cells[c]));
    return row;
}
