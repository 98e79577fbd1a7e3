/*
 * Finds the key file and copies its values into the secret credential boxes.
 */
#include "device_config/key_defaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

QString keyDefaultsPath() {
    // A non-empty TARVEX_KEYS_FILE takes precedence over the file beside the executable.
    const QString chosen = qEnvironmentVariable("TARVEX_KEYS_FILE");
    if (!chosen.isEmpty())
        return chosen;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-keys.ini");
}

bool loadKeyDefaults(const CredentialBoxes& boxes, const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("keys"));
    for (const CredentialRow& row : kCredentialRows) {
        // Only secret rows are filled. A name missing from the "keys" group sets the box to empty
        // text.
        if (row.secret)
            boxes[credentialIndex(row)]->setText(file.value(QLatin1String(row.name)).toString());
    }
    return true;
}
