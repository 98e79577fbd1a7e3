#pragma once

#include "device_config/credential_rows.h"

#include <QString>

// The LoRaWAN keys that the key boxes start with are not part of the program: they come from a
// settings file shipped beside it (tarvex-keys.ini), or from the file that TARVEX_KEYS_FILE names.
QString keyDefaultsPath();

// Fills the key boxes from the file at `path`; returns false, leaving them empty, when there is
// no such file.
bool loadKeyDefaults(const CredentialBoxes& boxes, const QString& path);
