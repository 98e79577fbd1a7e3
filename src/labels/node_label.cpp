#include "labels/node_label.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <qrencode.h>

namespace node_label {

bool isProfileId(const QString& text) {
    static const QRegularExpression kProfileId(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    return kProfileId.match(text).hasMatch();
}

namespace {

// The label's size on paper, as it was first drawn at 96 dpi: a QR module of 8 pixels there,
// large enough for a phone camera, and a line of text of 40.
constexpr double kModuleInches = 8.0 / 96;
constexpr double kLineInches = 40.0 / 96;
constexpr int kQuietModules = 4; // the margin that QR readers need around the code
// A name too wide for the label is drawn smaller, down to this part of the line's type, and
// cut short beyond that.
constexpr int kSmallestNamePercent = 50;

int pixels(double inches, int dpi) {
    return std::max(1, int(std::lround(inches * dpi)));
}

QFont captionFont(int linePixels) {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(linePixels * 3 / 5);
    return font;
}

// The name in the widest type that fits `width`, cut short when even the smallest does not.
void drawName(QPainter& painter, const QRect& line, const QString& name) {
    QFont font;
    const int largest = line.height() * 3 / 5;
    int size = largest;
    font.setPixelSize(size);
    while (size > largest * kSmallestNamePercent / 100 &&
           QFontMetrics(font).horizontalAdvance(name) > line.width()) {
        font.setPixelSize(--size);
    }
    painter.setFont(font);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(name, Qt::ElideRight, line.width()));
}

} // namespace

QString onboardingText(const QString& joinEui, const QString& devEui, const QString& profileId) {
    return QStringLiteral("LW:D0:%1:%2:%3")
        .arg(joinEui.toUpper(), devEui.toUpper(), profileId.toUpper());
}

std::optional<QImage> image(const Text& text, int dpi) {
    // Case-sensitive 8-bit mode still puts upper-case hex and ':' in the denser alphanumeric mode.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.onboarding.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    const int module = pixels(kModuleInches, dpi);
    const int line = pixels(kLineInches, dpi);
    const int side = (code->width + 2 * kQuietModules) * module;
    const int lines = text.name.isEmpty() ? 1 : 2;
    // Under the quiet zone, which stays whole.
    QImage picture(side, side + lines * line, QImage::Format_RGB32);
    constexpr double kInchesPerMeter = 1 / 0.0254;
    picture.setDotsPerMeterX(int(std::lround(dpi * kInchesPerMeter)));
    picture.setDotsPerMeterY(int(std::lround(dpi * kInchesPerMeter)));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) // the low bit is the module's colour
                painter.fillRect((x + kQuietModules) * module, (y + kQuietModules) * module, module,
                                 module, Qt::black);
        }
    }
    painter.setPen(Qt::black);
    painter.setFont(captionFont(line));
    painter.drawText(QRect(0, side, side, line), Qt::AlignHCenter | Qt::AlignVCenter,
                     text.devEui.toUpper());
    if (!text.name.isEmpty())
        drawName(painter, QRect(module, side + line, side - 2 * module, line), text.name);
    return picture;
}

} // namespace node_label
