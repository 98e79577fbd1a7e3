/*
 * Writes one PNG label per programmed row into a folder, each file named after the row's DevEUI.
 * Rows without a JoinEUI are listed as skipped. The first failed QR code or file write ends the
 * run with a message; earlier files stay on disk but are not returned.
 */
#include "labels/label_files.h"

#include "labels/node_label.h"

#include <QDir>

namespace label_files {

std::variant<Written, QString> write(const QString& folder, const QList<JobRow>& programmed,
                                     const QString& profileId, int dpi) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1 could not be made").arg(folder);
    const QDir dir(folder);
    Written written;
    for (const JobRow& row : programmed) {
        // The onboarding string cannot go without its JoinEUI.
        if (!row.credentials[1]) {
            written.skipped << QStringLiteral("row %1: no join_eui, no label").arg(row.row);
            continue;
        }
        // The JoinEUI bytes as uppercase hex, as the onboarding text carries them.
        const QString joinEui = QString::fromLatin1(row.credentials[1]->toHex().toUpper());
        const auto picture = node_label::image(
            {node_label::onboardingText(joinEui, row.devEui, profileId), row.devEui,
             row.name.trimmed().isEmpty() ? row.id.trimmed() : row.name.trimmed()},
            dpi);
        const QString path = dir.filePath(row.devEui + QStringLiteral(".png"));
        // The path is built before this check, but a failed picture ends the run before anything
        // is saved to it.
        if (!picture)
            return QStringLiteral("row %1: no QR code could be made").arg(row.row);
        if (!picture->save(path, "PNG"))
            return QStringLiteral("%1 could not be written").arg(path);
        written.files << path;
    }
    return written;
}

} // namespace label_files
