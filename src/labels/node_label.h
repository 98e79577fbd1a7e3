#pragma once

#include <QImage>
#include <QString>
#include <optional>

// The label that goes on a node's box: a QR code of its LoRaWAN onboarding string, which a
// network server's phone app scans, with the DevEUI printed under it for people.
namespace node_label {

inline constexpr char kDefaultProfileId[] = "00000000";

// Whether `text` can be a label's ProfileID: 8 hex digits, either case.
bool isProfileId(const QString& text);

// "LW:D0:<JoinEUI>:<DevEUI>:<ProfileID>", hex in upper case.
QString onboardingText(const QString& joinEui, const QString& devEui, const QString& profileId);

// The label's picture; nothing when the text does not fit a QR code.
std::optional<QImage> image(const QString& onboarding, const QString& devEui);

} // namespace node_label
