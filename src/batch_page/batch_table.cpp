/*
 * Fills the page's table from the sheet and the report. There is one table row per sheet row, with
 * the columns Row, State, the credential columns by their import names, id and name. stateOf
 * supplies the State cell.
 */
#include "batch_page/batch_table.h"

#include "device/config_blocks.h"

#include <QHeaderView>
#include <QTableWidget>

namespace batch_table {

QString stateOf(const NodeRow& row, const BatchReport& report) {
    // Programmed wins over earlier failures, so a row that failed and then succeeded shows ok.
    // Otherwise the last attempt's result is shown, and a row never tried is pending.
    if (report.programmed(row.row))
        return QStringLiteral("ok");
    if (const ReportLine* last = report.lastAttempt(row.row))
        return QStringLiteral("failed: ") + last->result;
    return QStringLiteral("pending");
}

void fill(QTableWidget* table, const NodeSheet& sheet, const BatchReport& report, bool showKeys) {
    // The state beside the row number, where it is seen without scrolling.
    QStringList headers{QStringLiteral("Row"), QStringLiteral("State")};
    for (const char* column : node_sheet::kColumns)
        headers << QLatin1String(column);
    headers << QStringLiteral("id") << QStringLiteral("name");
    // clear drops the old items and headers, so a smaller sheet leaves no stale cells.
    table->clear();
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(sheet.rows.size()));
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const NodeRow& row = sheet.rows[r];
        QStringList cells{QString::number(row.row), stateOf(row, report)};
        for (std::size_t i = 0; i < row.credentials.size(); ++i) {
            const QString hex =
                QString::fromLatin1(row.credentials[i].value_or(QByteArray()).toHex().toUpper());
            // A masked key shows as many '*' as it has hex digits: a 16-byte key gives 32. A
            // missing credential is an empty cell either way.
            cells << (config_blocks::kCredentials[i].secret && !showKeys ? QString(hex.size(), u'*')
                                                                         : hex);
        }
        cells << row.id << row.name;
        for (int c = 0; c < cells.size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace batch_table
