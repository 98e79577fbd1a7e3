/*
 * Reads the show-keys box and switches every secret credential box between plain and password
 * echo.
 */
#include "device_config/key_visibility.h"

#include "device_config/credential_rows.h"

#include <QCheckBox>
#include <QLineEdit>

bool keysShown(const QCheckBox* showKeys) {
    return showKeys->isChecked();
}

void applyKeyVisibility(Controls& ui) {
    const auto mode = keysShown(ui.Check8) ? QLineEdit::Normal : QLineEdit::Password;
    for (const CredentialRow& row : kCredentialRows) {
        if (row.secret)
            (ui.*row.box)->setEchoMode(mode);
    }
}
