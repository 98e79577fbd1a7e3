#pragma once

#include <QImage>
#include <QString>
#include <optional>

// The label that goes on a node's box: a QR code of its LoRaWAN onboarding string, which a
// network server's phone app scans, with the DevEUI printed under it for people, and the node's
// name under that when it has one. Drawn for a label printer: the label keeps its size on paper
// at any resolution, and the picture says its resolution so that it prints at that size.
namespace node_label {

inline constexpr char kDefaultProfileId[] = "00000000";
// A label printer's resolution, and the range a label can be drawn at: below it the QR code's
// modules get too coarse to keep their size, above it a picture takes tens of megabytes.
inline constexpr int kDefaultDpi = 300;
inline constexpr int kLowestDpi = 72;
inline constexpr int kHighestDpi = 1200;

// Whether `text` can be a label's ProfileID: 8 hex digits, either case.
bool isProfileId(const QString& text);

// "LW:D0:<JoinEUI>:<DevEUI>:<ProfileID>", hex in upper case.
QString onboardingText(const QString& joinEui, const QString& devEui, const QString& profileId);

struct Text {
    QString onboarding; // in the QR code
    QString devEui;     // under it
    QString name;       // under the DevEUI when not empty
};

// The label's picture at `dpi` dots per inch, which it carries; nothing when the text does not
// fit a QR code.
std::optional<QImage> image(const Text& text, int dpi = kDefaultDpi);

} // namespace node_label
