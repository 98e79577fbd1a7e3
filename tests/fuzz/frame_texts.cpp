/*
 * Runs one fuzz pass over the text and frame helpers. fuzzFrameTexts first takes a slice position,
 * a byte count, a prefix limit and a pair of range bounds from the input. It then takes seven
 * chunks, each kept both as raw bytes and as UTF-8 text. Every text goes through the hex-reading
 * and check-value properties. Chosen texts also feed the long-write builder, number parsing,
 * line-settings parsing and the composer on a live MainWindow. Each property goes through require
 * with a message naming it.
 */
#include "fuzz_input.h"
#include "fuzz_modes.h"

#include "device/register_frames.h"
#include "frame/crc.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "frame/number_text.h"
#include "frame/request_frame.h"
#include "link/line_settings.h"
#include "link/reply_framing.h"
#include "window/connection/transmitter.h"
#include "window/main_window.h"
#include "window/pages/composer.h"

#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Prefix limits of one, two and four bytes; the input picks one by its byte mod 3.
constexpr std::array<quint32, 3> kPrefixLimits = {0xFF, 0xFFFF, 0xFFFFFFFF};

// True only for exactly the given number of characters, all hex digits, none lower case.
bool isUpperHex(const QString& text, qsizetype digits) {
    return text.size() == digits && hex_text::isHexDigits(text) && text == text.toUpper();
}

// A four-digit field lines the frame's bytes up with the text its check value covers.
bool isFourDigitField(const QString& text) {
    return text.size() == 4 && hex_text::isHexDigits(text);
}

// readPrefix may refuse, but any value it gives is at most limit and reads back unchanged through
// upperHex. sliceByte at any position, including zero or negative ones, must still give a byte
// that prints as two uppercase digits.
void checkHexText(const QString& text, int position, quint32 limit) {
    const auto prefix = hex_text::readPrefix(text, limit);
    require(!prefix || *prefix <= limit, "a hex prefix never exceeds its limit");
    if (prefix) {
        const auto again = hex_text::readPrefix(hex_text::upperHex(*prefix), limit);
        require(again == prefix, "upperHex reads back as the same number");
    }
    const quint8 slice = hex_text::sliceByte(text, position);
    require(isUpperHex(hex_text::byteText(slice), 2), "byteText gives two uppercase digits");
    // A request byte exists only for a text made wholly of hex digits, and it then equals the
    // whole-field byte.
    if (const auto byte = hex_text::requestByte(text)) {
        require(hex_text::isHexDigits(text) && hex_text::wholeFieldByte(text) == byte,
                "a request byte is a whole field spelt in hex digits only");
    }
}

// Appending a check value to what it covers gives the check value of zero.
void checkCheckValues(const CrcTables& tables, const QString& text, const QByteArray& raw) {
    const QString crc = Chr_crc(tables, text);
    require(isUpperHex(crc, 4), "Chr_crc gives four uppercase digits");
    const QString lrc = Chr_lrc(text);
    require(isUpperHex(lrc, 2), "Chr_lrc gives two uppercase digits");
    // Odd-length texts are skipped because a lone last digit is a byte of its own: "010" + "ABCD"
    // reads as 01 0A BC 0D, so the appended value no longer lines up.
    if (text.size() % 2 == 0) {
        require(Chr_crc(tables, text + crc) == u"0000", "a CRC-sealed text checks");
        require(Chr_lrc(text + lrc) == u"00", "an LRC-sealed text checks");
    }
    // On the raw bytes, the CRC is appended low byte first, the order in which crc16 over the
    // whole comes to zero.
    QByteArray sealed = raw;
    const quint16 value = crc16(raw);
    sealed.append(char(value & 0xFF)).append(char(value >> 8));
    require(crc16(sealed) == 0, "CRC-sealed bytes check");
    // completeReplyLength gives 0 when no whole reply is found; any other length must end on a CRC
    // that checks.
    const qsizetype length = reply_framing::completeReplyLength(sealed);
    require(length == 0 || crc16(QByteArrayView(sealed).first(length)) == 0,
            "a framed reply ends with its CRC");
}

void checkFrameBuilders(const QString& address, const QString& value, const QString& payload,
                        int byteCount) {
    // Only the two leading bytes, given as numbers, are checked here; they must not depend on the
    // fuzzed address and value texts.
    const ShortFrame frame =
        shortFrame(0x01, modbus::kWriteRegister, address, value, QStringLiteral("0000"));
    require(frame[0] == 0x01 && frame[1] == modbus::kWriteRegister,
            "the whole bytes lead the short frame");

    // A long write is 39 bytes: its header checks, the payload follows it, zeros fill the rest;
    // the log shows the header and at most the rest.
    const QByteArray payloadBytes = payload.toUtf8().left(std::max(0, byteCount));
    // word comes from frame bytes 2 and 3, the ones read from the address text, and is passed as
    // both 16-bit arguments.
    const quint16 word = quint16(frame[2] << 8 | frame[3]);
    const QByteArray longWrite = register_frames::longWriteFrame(0x01, word, word, payloadBytes);
    require(longWrite.size() == register_frames::kLongWriteBytes, "a long write is 39 bytes");
    require(crc16(QByteArrayView(longWrite).first(8)) == 0, "a long write's header checks");
    // At most 31 payload bytes fit after the 8-byte header. A 40-byte payload carries 31 and
    // leaves no zeros; a 5-byte one carries 5 followed by 26 zeros.
    const qsizetype carried = std::min<qsizetype>(payloadBytes.size(), longWrite.size() - 8);
    require(longWrite.mid(8, carried) == payloadBytes.first(carried),
            "the payload follows the header");
    require(longWrite.mid(8 + carried).count('\0') == longWrite.size() - 8 - carried,
            "zeros fill the rest");
    const QByteArrayView shown = register_frames::shownBytes(longWrite);
    require(shown.size() >= 8 && shown.size() <= longWrite.size(),
            "the log shows the header and at most the rest");
}

void checkNumbers(const QString& text, qint64 low, qint64 high) {
    // parse may refuse. Any value it returns must be finite, and rounding must land on a whole
    // number within 0.5 of it.
    if (const auto value = number_text::parse(text)) {
        require(std::isfinite(*value), "a parsed number is finite");
        const double rounded = number_text::roundHalfEven(*value);
        require(rounded == std::floor(rounded) && std::fabs(rounded - *value) <= 0.5,
                "rounding gives the nearest whole number");
    }
    // The ranges that the senders use, then one from the input.
    const std::array<std::pair<qint64, qint64>, 4> ranges = {
        {{0, 255}, {0, 0xFFFF}, {0, 2147483647}, {low, high}}};
    // Any value roundedInRange returns lies within that range's bounds. The input pair may come in
    // either order; the check covers only what comes back.
    for (const auto& [from, to] : ranges) {
        if (const auto n = number_text::roundedInRange(text, from, to))
            require(*n >= from && *n <= to, "a number in range lies in its range");
    }
}

void checkLineSettings(const QString& text) {
    QString why;
    // Accepted settings give a positive baud rate and a quiet gap of at least 20 ms, and a refusal
    // must fill why.
    if (const auto line = parseLineSettings(text, &why)) {
        require(line->baudRate > 0, "a parsed baud rate is positive");
        require(reply_framing::quietGapMs(line->baudRate) >= 20, "the quiet gap is at least 20 ms");
    } else {
        require(!why.isEmpty(), "a refused settings text says why");
    }
}

// The composer's two senders and the transmitter's frame building, from boxes set as typed. The
// port is closed, so nothing goes out; the frames and check values are still built and shown.
void checkComposer(MainWindow& window, const std::array<QString, 5>& boxes) {
    Controls& ui = window.controls();
    Transmitter& tx = window.transmitter();
    // Five fuzzed texts go into Text8–Text11 and Text7 exactly as given.
    ui.Text8->setText(boxes[0]);
    ui.Text9->setText(boxes[1]);
    ui.Text10->setText(boxes[2]);
    ui.Text11->setText(boxes[3]);
    ui.Text7->setText(boxes[4]);
    // The RTU checks apply only when both the device ID and the function box read as bytes.
    const auto id = tx.deviceId();
    const auto function = hex_text::requestByte(ui.Text9->text());
    const bool fourDigitFields =
        isFourDigitField(ui.Text10->text()) && isFourDigitField(ui.Text11->text());

    // Builds the RTU frame and shows its CRC text in Text13 even though the port is closed.
    window.composer().Command3_Click();
    if (id && function) {
        require(ui.Text13->text() == tx.crcHex, "the RTU check value is shown");
        require(tx.txFrame[0] == *id && tx.txFrame[1] == *function, "the RTU frame's head");
        // Only four-digit fields make the frame's bytes match the text its CRC covered.
        if (fourDigitFields)
            require(crc16(frameBytes(tx.txFrame)) == 0, "a four-digit RTU frame checks");
    }

    window.composer().Command2_Click();
    const QString body =
        ui.Text8->text() + ui.Text9->text() + ui.Text10->text() + ui.Text11->text();
    // The ASCII check needs an even-length body, for the same alignment reason as the text check
    // values.
    if (id && function && body.size() % 2 == 0)
        require(Chr_lrc(body + ui.Text12->text()) == u"00", "the ASCII frame's LRC checks");
}

} // namespace

void fuzzFrameTexts(MainWindow& window, FuzzInput& input) {
    // As a signed byte, this value ranges from -128 to 127.
    const int position = qint8(input.takeByte()); // 1-based; zero and negatives must be safe
    const int byteCount = qint8(input.takeByte());
    const quint32 limit = kPrefixLimits[input.takeByte() % kPrefixLimits.size()];
    const qint64 low = input.takeInt32();
    const qint64 high = input.takeInt32();

    // Seven chunks in a fixed order. Chunks 0–4 fill the composer boxes; 2 and 3 also go to the
    // frame builders as address and value, and 4 is also parsed as line settings. Chunk 5 is
    // parsed as a number and chunk 6 is the long-write payload.
    std::array<QByteArray, 7> raw;
    std::array<QString, 7> texts;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = input.takeChunk();
        texts[i] = QString::fromUtf8(raw[i]);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        checkHexText(texts[i], position, limit);
        // The check values use the window's own CRC tables, the ones its transmitter builds frames
        // with.
        checkCheckValues(window.transmitter().crcTables, texts[i], raw[i]);
    }
    checkFrameBuilders(texts[2], texts[3], texts[6], byteCount);
    checkNumbers(texts[5], low, high);
    checkLineSettings(texts[4]);
    checkComposer(window, {texts[0], texts[1], texts[2], texts[3], texts[4]});
}
