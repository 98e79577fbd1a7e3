#pragma once

#include "window/pages/device_config/credential_rows.h"

class QCheckBox;

// Whether the technician has chosen to see the LoRaWAN keys ("Show keys" ticked); while not, the
// key boxes show their text masked and the traffic log shows key bytes as "**".
bool keysShown(const QCheckBox* showKeys);

// Masks or unmasks the three key boxes among `boxes` to follow the "Show keys" box.
void applyKeyVisibility(const QCheckBox* showKeys, const CredentialBoxes& boxes);
