/*
 * Maps a configuration field back to the sheet column its value came from, and sums up a row's job
 * state in one phrase for display.
 */
#include "batch/job_row.h"

#include "batch/node_sheet.h"
#include "device/config_blocks.h"

QString JobRow::columnOf(const QString& field) const {
    // The row's own column spelling is found by lower-case matching through credentialOf; a row
    // without that column gives the standard name from kColumns.
    for (std::size_t i = 0; i < config_blocks::kCredentials.size(); ++i) {
        if (field !=
            QStringLiteral("lorawan.") + QLatin1String(config_blocks::kCredentials[i].name))
            continue;
        for (const auto& [column, value] : fields) {
            if (node_sheet::credentialOf(column.toLower()) == i)
                return column;
        }
        return QLatin1String(node_sheet::kColumns[i]);
    }
    return field;
}

// Order matters: a programmed row reads "ok" whatever else it holds, and a live claim hides an
// earlier failure.
QString JobRow::stateText() const {
    if (programmed)
        return QStringLiteral("ok");
    if (!claimedBy.isEmpty())
        return QStringLiteral("claimed by ") + claimedBy;
    if (!lastResult.isEmpty())
        return QStringLiteral("failed: ") + lastResult;
    return QStringLiteral("pending");
}
