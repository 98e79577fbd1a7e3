#include "window/pages/device_config/key_defaults.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kKeyFileName = QStringLiteral("tarvex-keys.ini");

} // namespace

QStringList keyFileCandidates(const QString& programFolder) {
    const QString chosen = qEnvironmentVariable("TARVEX_KEYS_FILE");
    if (!chosen.isEmpty())
        return {chosen};
    // The generic locations rather than the application's own: the folder is named for the tool,
    // not for whichever program (a test, the screenshot maker) shows the window.
    QStringList candidates;
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        candidates << folder + QStringLiteral("/tarvex/") + kKeyFileName;
    candidates << programFolder + u'/' + kKeyFileName;
    return candidates;
}

QString findKeyFile(const QStringList& candidates) {
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool loadKeyDefaults(const CredentialBoxes& boxes, const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("keys"));
    for (const CredentialRow& row : kCredentialRows) {
        if (row.secret)
            boxes[credentialIndex(row)]->setText(file.value(QLatin1String(row.name)).toString());
    }
    return true;
}
