/*
 * Keeps a QTableWidget in step with a job's rows. fill() lays out the headers and every row,
 * update() rewrites or appends only the rows it is given, and setShowKeys() rewrites every row
 * when masking flips. Each path ends in write(), which places one row's cells through setCell. A
 * hash from dev_eui to list index finds a changed row's table row, and the programmed count is
 * adjusted on each path rather than recounted.
 */
#include "window/pages/batch/batch_table.h"

#include "batch/node_sheet.h"
#include "device/config_blocks.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// The state beside the row number, where it is seen without scrolling.
constexpr int kRowColumn = 0;
constexpr int kStateColumn = 1;
constexpr int kFirstCredentialColumn = 2;

// The credential columns sit between State and id in node_sheet::kColumns order, and write() fills
// them by the same index, so the headers line up only while a row holds as many credentials as
// kColumns names.
QStringList headers() {
    QStringList headers{QStringLiteral("Row"), QStringLiteral("State")};
    for (const char* column : node_sheet::kColumns)
        headers << QLatin1String(column);
    return headers << QStringLiteral("id") << QStringLiteral("name");
}

// An existing item is reused and its text set only when it differs; a cell without an item gets a
// new one, owned by the table from then on.
void setCell(QTableWidget* table, int row, int column, const QString& text) {
    if (QTableWidgetItem* item = table->item(row, column)) {
        if (item->text() != text)
            item->setText(text);
        return;
    }
    table->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

BatchTable::BatchTable(QTableWidget* table) : table_(table) {
    table_->setWordWrap(false);
}

void BatchTable::fill(const QList<JobRow>& rows) {
    rows_ = rows;
    indexOf_.clear();
    programmed_ = 0;
    const QStringList titles = headers();
    table_->clearContents();
    table_->setColumnCount(int(titles.size()));
    table_->setHorizontalHeaderLabels(titles);
    table_->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        // When two rows share a dev_eui, the later index replaces the earlier in the hash, so
        // update() reaches only the last of them.
        indexOf_.insert(rows_[i].devEui, i);
        programmed_ += rows_[i].programmed ? 1 : 0;
        write(i);
    }
    // Sized to the first rows: measuring ten thousand would take longer than filling them.
    table_->horizontalHeader()->setResizeContentsPrecision(100);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
}

void BatchTable::update(const QList<JobRow>& changed) {
    for (const JobRow& row : changed) {
        auto at = indexOf_.constFind(row.devEui);
        if (at == indexOf_.cend()) {
            rows_.append(row);
            at = indexOf_.insert(row.devEui, int(rows_.size()) - 1);
            table_->setRowCount(int(rows_.size()));
        } else {
            // The old flag is taken out before the new one is added: pending to programmed counts
            // +1, while staying programmed nets 0.
            programmed_ -= rows_[*at].programmed ? 1 : 0;
            rows_[*at] = row;
        }
        programmed_ += row.programmed ? 1 : 0;
        write(*at);
    }
}

void BatchTable::setShowKeys(bool show) {
    if (show == showKeys_)
        return;
    showKeys_ = show;
    for (int i = 0; i < rows_.size(); ++i)
        write(i);
}

void BatchTable::write(int index) {
    const JobRow& row = rows_[index];
    setCell(table_, index, kRowColumn, QString::number(row.row));
    const QString state = row.stateText();
    setCell(table_, index, kStateColumn, state);
    // A state that came later ("claimed by bench-7") may be wider than those laid out at first.
    constexpr int kCellMargins = 12;
    // Example: a 150-pixel state plus the 12-pixel margin exceeds a 140-pixel column, so only that
    // column is resized.
    if (table_->fontMetrics().horizontalAdvance(state) + kCellMargins >
        table_->columnWidth(kStateColumn))
        table_->resizeColumnToContents(kStateColumn);
    for (std::size_t i = 0; i < row.credentials.size(); ++i) {
        // A missing credential shows as an empty cell; a masked key keeps its hex length, so 16
        // bytes show as 32 stars.
        const QString hex =
            QString::fromLatin1(row.credentials[i].value_or(QByteArray()).toHex().toUpper());
        setCell(table_, index, kFirstCredentialColumn + int(i),
                config_blocks::kCredentials[i].secret && !showKeys_ ? QString(hex.size(), u'*')
                                                                    : hex);
    }
    const int idColumn = kFirstCredentialColumn + int(row.credentials.size());
    setCell(table_, index, idColumn, row.id);
    setCell(table_, index, idColumn + 1, row.name);
}
