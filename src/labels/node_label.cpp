#include "labels/node_label.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <memory>
#include <qrencode.h>

namespace node_label {

bool isProfileId(const QString& text) {
    static const QRegularExpression kProfileId(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    return kProfileId.match(text).hasMatch();
}

namespace {

constexpr int kQuietModules = 4;   // the margin that QR readers need around the code
constexpr int kModulePixels = 8;   // large enough for a phone camera and a printer
constexpr int kCaptionPixels = 40; // under the quiet zone, which stays whole

} // namespace

QString onboardingText(const QString& joinEui, const QString& devEui, const QString& profileId) {
    return QStringLiteral("LW:D0:%1:%2:%3")
        .arg(joinEui.toUpper(), devEui.toUpper(), profileId.toUpper());
}

std::optional<QImage> image(const QString& onboarding, const QString& devEui) {
    // Case-sensitive 8-bit mode still puts upper-case hex and ':' in the denser alphanumeric mode.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(onboarding.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    const int modules = code->width + 2 * kQuietModules;
    const int side = modules * kModulePixels;
    QImage picture(side, side + kCaptionPixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) // the low bit is the module's colour
                painter.fillRect((x + kQuietModules) * kModulePixels,
                                 (y + kQuietModules) * kModulePixels, kModulePixels, kModulePixels,
                                 Qt::black);
        }
    }
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(kCaptionPixels * 3 / 5);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, side, side, kCaptionPixels), Qt::AlignHCenter | Qt::AlignVCenter,
                     devEui.toUpper());
    return picture;
}

} // namespace node_label
