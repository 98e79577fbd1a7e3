/*
 * Masks the secret credential boxes with QLineEdit's password echo while "Show keys" is unticked,
 * and shows them plainly while it is ticked.
 */
#include "window/pages/device_config/key_visibility.h"

#include <QCheckBox>
#include <QLineEdit>

bool keysShown(const QCheckBox* showKeys) {
    return showKeys->isChecked();
}

void applyKeyVisibility(const QCheckBox* showKeys, const CredentialBoxes& boxes) {
    const auto mode = keysShown(showKeys) ? QLineEdit::Normal : QLineEdit::Password;
    for (const CredentialRow& row : kCredentialRows) {
        // Only rows marked secret change, so non-key credentials stay readable.
        if (row.secret)
            boxes[credentialIndex(row)]->setEchoMode(mode);
    }
}
