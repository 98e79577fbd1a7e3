#pragma once

#include "window/pages/device_config/credential_rows.h"

#include <QString>
#include <QStringList>

// The LoRaWAN keys that the key boxes start with are not part of the program: they come from a
// settings file, tarvex-keys.ini. These are the places it may be, in the order they are tried:
// the file that TARVEX_KEYS_FILE names (alone, when set); the user's configuration folder
// (~/.config/tarvex/); the system's (/etc/xdg/tarvex/, where the package puts it); then
// `programFolder`, where a build keeps it beside the program.
QStringList keyFileCandidates(const QString& programFolder);

// The first of the candidates that is a file, or an empty text when none is.
QString findKeyFile(const QStringList& candidates);

// Fills the key boxes from the file at `path`; returns false, leaving them empty, when there is
// no such file.
bool loadKeyDefaults(const CredentialBoxes& boxes, const QString& path);
