/*
 * Describes a field that reads back differently from what was written, and leaves out both values
 * when the field is a secret credential and showKeys is off.
 */
#include "cli/difference_text.h"

#include "device/config_blocks.h"
#include "device/json_text.h"

namespace {

// A field counts as a key only when it is "lorawan." followed by the name of a credentials block
// that is marked secret.
bool isKeyField(const QString& field) {
    for (const ConfigBlock& block : config_blocks::kCredentials) {
        if (block.secret && field == QStringLiteral("lorawan.") + QLatin1String(block.name))
            return true;
    }
    return false;
}

} // namespace

QString differenceLine(const JsonDifference& difference, bool showKeys) {
    if (isKeyField(difference.field) && !showKeys)
        return QStringLiteral("%1 reads back other than what was written (--show-keys shows both)")
            .arg(difference.field);
    return QStringLiteral("%1 reads back %2 after %3 was written")
        .arg(difference.field, json_text::compact(difference.actual),
             json_text::compact(difference.expected));
}
