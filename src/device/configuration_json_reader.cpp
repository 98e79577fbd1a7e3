/*
 * Reads the JSON text that configuration_json.cpp writes back into a DeviceConfiguration.
 * fromJson() parses the document, then passes the root and each of the lorawan, node and bridge
 * sections to a reader function, all sharing one Reader. The Reader keeps only the first refusal,
 * and once it holds one the remaining sections are skipped. Each field helper leaves its output
 * empty when the member is absent, so a file changes only the settings it names, and keys printed
 * masked are collected instead of refused.
 */
#include "device/configuration_json.h"

#include "device/config_blocks.h"
#include "device/json_text.h"
#include "device/setting_names.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace configuration_json {

namespace {

constexpr qint64 kLongestPeriod = 2147483647; // the node keeps it as a signed 32-bit number

// Zero-padded upper-case hex for refusal texts: paddedHex(1, 2) gives "01", and paddedHex(0xFFFF,
// 4) gives "FFFF".
QString paddedHex(quint32 value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Reads the fields of one file; the first refusal wins and ends the reading.
// What a JSON value is, in words: "a number", "a text".
QString kindOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("true or false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    // A member that is absent reads as Undefined and is named "nothing".
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Holds the outcome of reading one file: the first refusal text in `error` and the masked key
// fields in maskedKeys. Every refusal helper leaves an earlier error in place, so checks may still
// run after a failure without changing the reported message.
class Reader {
public:
    QString error;
    QStringList maskedKeys;

    bool failed() const { return !error.isEmpty(); }

    // The message shows the field path and the value as compact JSON: "node.appPort 300 refused: a
    // whole number 0..255".
    void refuse(const QString& field, const QJsonValue& value, const QString& accepts) {
        if (error.isEmpty())
            error =
                QStringLiteral("%1 %2 refused: %3").arg(field, json_text::compact(value), accepts);
    }

    // For what may hold a key: the field and what is wrong, never the value.
    void refuseUnshown(const QString& field, const QString& problem) {
        if (error.isEmpty())
            error = QStringLiteral("%1 refused: %2").arg(field, problem);
    }

    // The members of `object` that are meant for a section; any other name is refused.
    bool knownOnly(const QJsonObject& object, const QString& path, const QStringList& names) {
        // Stops at the first unknown name. At the top level the path is empty, so a member "foo"
        // gives "foo refused: no such field; the file holds id, model, ...".
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!names.contains(it.key())) {
                if (error.isEmpty()) {
                    error = QStringLiteral("%1 refused: no such field; %2 holds %3")
                                .arg(join(path, it.key()),
                                     path.isEmpty() ? QStringLiteral("the file") : path,
                                     names.join(QStringLiteral(", ")));
                }
                return false;
            }
        }
        return true;
    }

    std::optional<QJsonObject> section(const QJsonObject& parent, const char* name) {
        const QJsonValue value = parent.value(QLatin1String(name));
        // An absent section is no error; the caller simply reads nothing for it.
        if (value.isUndefined())
            return std::nullopt;
        // A section of the wrong kind is not repeated: it may be the keys, misplaced.
        if (!value.isObject()) {
            refuseUnshown(QLatin1String(name),
                          kindOf(value) + QStringLiteral(" where an object {…} belongs"));
            return std::nullopt;
        }
        return value.toObject();
    }

    template <typename T>
    void wholeNumber(const QJsonObject& o, const QString& path, const char* name, qint64 low,
                     qint64 high, std::optional<T>& out) {
        const QJsonValue value = o.value(QLatin1String(name));
        if (value.isUndefined())
            return;
        // Kind, fraction and range are all checked on the double before the cast to T, so the cast
        // only ever sees a whole number in low..high. 60000 passes for appTxDutyCycle; 2.5 and -1
        // are refused.
        const double d = value.toDouble(-1.0);
        if (!value.isDouble() || std::floor(d) != d || d < double(low) || d > double(high)) {
            refuse(join(path, name), value,
                   QStringLiteral("a whole number %1..%2").arg(low).arg(high));
            return;
        }
        out = T(d);
    }

    // A name from a list, or a code 0..255 for one the list lacks.
    void namedCode(const QJsonObject& o, const QString& path, const char* name,
                   std::optional<quint8> (*codeOf)(const QString&), const QString& names,
                   std::optional<quint8>& out) {
        const QJsonValue value = o.value(QLatin1String(name));
        // A text is looked up by name through codeOf, such as "C" for the class. A number skips
        // the names and goes through wholeNumber with the range 0..255.
        if (value.isString()) {
            if (const auto code = codeOf(value.toString()))
                out = code;
            else
                refuse(join(path, name), value, names + QStringLiteral(", or a code 0..255"));
            return;
        }
        if (value.isDouble()) {
            wholeNumber(o, path, name, 0, 255, out);
            return;
        }
        if (!value.isUndefined())
            refuse(join(path, name), value, names + QStringLiteral(", or a code 0..255"));
    }

    void check(const QJsonObject& o, const QString& path, const char* name,
               std::optional<quint8>& out) {
        const QJsonValue value = o.value(QLatin1String(name));
        // The mirror of checkValue() in configuration_json.cpp: true, false and null give the
        // three check codes. A number 0..255 is taken as the code itself, so a code printed as a
        // number reads back.
        if (value.isBool())
            out = value.toBool() ? check_code::kTicked : check_code::kClear;
        else if (value.isNull())
            out = check_code::kGreyed;
        else if (value.isDouble())
            wholeNumber(o, path, name, 0, 255, out);
        else if (!value.isUndefined())
            refuse(join(path, name), value,
                   QStringLiteral("true (ticked), false (clear) or null (greyed)"));
    }

    // Hex digits, at most `digits` of them, for a number low..high.
    template <typename T>
    void hexNumber(const QJsonObject& o, const QString& path, const char* name, int digits,
                   quint32 low, quint32 high, std::optional<T>& out) {
        const QJsonValue value = o.value(QLatin1String(name));
        if (value.isUndefined())
            return;
        const QString text = value.toString();
        // The text must be a string of hex digits no longer than `digits`, and readPrefix is given
        // `high` as its bound. A missing result, or one below `low`, is refused. For an address,
        // "12345" is refused for its length before any value is read.
        const auto number = value.isString() && text.size() <= digits && hex_text::isHexDigits(text)
                                ? hex_text::readPrefix(text, high)
                                : std::nullopt;
        if (!number || *number < low) {
            refuse(join(path, name), value,
                   QStringLiteral("hex text %1..%2")
                       .arg(paddedHex(low, digits), paddedHex(high, digits)));
            return;
        }
        out = T(*number);
    }

    // Builds dotted field paths for messages: ("node", "adr") gives "node.adr", and an empty path
    // gives the bare name.
    static QString join(const QString& path, const QString& name) {
        return path.isEmpty() ? name : path + QLatin1Char('.') + name;
    }
    static QString join(const QString& path, const char* name) {
        return join(path, QString::fromLatin1(name));
    }
};

void readLorawan(Reader& r, const QJsonObject& o, CredentialValues& out) {
    const QString path = QStringLiteral("lorawan");
    QStringList names;
    for (const ConfigBlock& block : config_blocks::kCredentials)
        names.append(QLatin1String(block.name));
    // The accepted names come from kCredentials, so they follow the block table.
    if (!r.knownOnly(o, path, names))
        return;
    for (std::size_t i = 0; i < out.size() && !r.failed(); ++i) {
        const ConfigBlock& block = config_blocks::kCredentials[i];
        const QJsonValue value = o.value(QLatin1String(block.name));
        if (value.isUndefined())
            continue;
        const QString text = value.toString();
        const QString field = Reader::join(path, block.name);
        // A key that read-config printed masked: the file clones everything but the keys.
        if (block.secret && !text.isEmpty() && text.count(QLatin1Char('*')) == text.size()) {
            r.maskedKeys.append(field);
            continue;
        }
        // Each byte needs two digits, so a block of length 8 asks for 16.
        const qsizetype digits = 2 * block.length;
        if (!value.isString()) {
            // refuseUnshown keeps the value, which may be a key, out of the message.
            r.refuseUnshown(
                field,
                QStringLiteral("%1 where %2 hex digits belong").arg(kindOf(value)).arg(digits));
            return;
        }
        if (const auto problem = hex_text::digitsProblem(text, digits)) {
            r.refuseUnshown(field, *problem);
            return;
        }
        // Reached only after digitsProblem() reported nothing wrong with the text for `digits`
        // digits.
        out[i] = QByteArray::fromHex(text.toLatin1());
    }
}

void readNode(Reader& r, const QJsonObject& o, NodeSettings& out) {
    const QString path = QStringLiteral("node");
    if (!r.knownOnly(o, path,
                     {QStringLiteral("appTxDutyCycle"), QStringLiteral("class"),
                      QStringLiteral("category"), QStringLiteral("otaa"), QStringLiteral("adr"),
                      QStringLiteral("appPort"), QStringLiteral("txConfirm")}))
        return;
    // The period is bounded by kLongestPeriod, so the quint32 field never receives a value the
    // node cannot hold as a signed number.
    r.wholeNumber(o, path, "appTxDutyCycle", 0, kLongestPeriod, out.appTxDutyCycle);
    r.namedCode(o, path, "class", setting_names::classCode, QStringLiteral("\"A\", \"B\", \"C\""),
                out.classCode);
    r.namedCode(o, path, "category", setting_names::categoryCode, setting_names::categoryNames(),
                out.category);
    r.check(o, path, "otaa", out.otaa);
    r.check(o, path, "adr", out.adr);
    r.wholeNumber(o, path, "appPort", 0, 255, out.appPort);
    r.check(o, path, "txConfirm", out.txConfirm);
}

void readRow(Reader& r, const QJsonObject& o, const QString& path, BridgeRowSettings& out) {
    if (!r.knownOnly(o, path,
                     {QStringLiteral("enabled"), QStringLiteral("id"), QStringLiteral("function"),
                      QStringLiteral("address"), QStringLiteral("count")}))
        return;
    r.check(o, path, "enabled", out.enable);
    // The id is bounded by the Modbus unit-id range from modbus_functions, the function by a byte,
    // and the address and count by a 16-bit word, each given as hex text.
    r.hexNumber(o, path, "id", 2, modbus::kFirstUnitId, modbus::kLastUnitId, out.deviceId);
    r.hexNumber(o, path, "function", 2, 0x00, 0xFF, out.function);
    r.hexNumber(o, path, "address", 4, 0x0000, 0xFFFF, out.address);
    r.hexNumber(o, path, "count", 4, 0x0000, 0xFFFF, out.count);
}

void readBridgeLine(Reader& r, const QJsonObject& o, const QString& path, BridgeSettings& out) {
    const QJsonValue baud = o.value(QStringLiteral("baud"));
    if (!baud.isUndefined()) {
        // A baud rate must be a number that setting_names::bridgeBaudCode() knows and that equals
        // its whole-number conversion, so 9600 passes and 9600.5 does not.
        if (baud.isDouble() && setting_names::bridgeBaudCode(baud.toInt()) &&
            double(baud.toInt()) == baud.toDouble())
            out.baud = baud.toInt();
        else
            r.refuse(Reader::join(path, "baud"), baud,
                     QStringLiteral("one of ") + setting_names::bridgeBauds());
    }
    r.wholeNumber(o, path, "dataBits", 5, 8, out.dataBits);
    const QJsonValue parity = o.value(QStringLiteral("parity"));
    if (!parity.isUndefined()) {
        // Parity is case-insensitive, so "N" is stored as 'n'. A value that is not a string gives
        // an empty text and is refused.
        const QString letter = parity.toString().toLower();
        if (parity.isString() && (letter == u"n" || letter == u"e" || letter == u"o"))
            out.parity = char(letter.front().unicode());
        else
            r.refuse(Reader::join(path, "parity"), parity, QStringLiteral("\"n\", \"e\" or \"o\""));
    }
    const QJsonValue stop = o.value(QStringLiteral("stopBits"));
    if (!stop.isUndefined()) {
        // Only exactly 1 or 2 is accepted; a value such as 1.5 is refused.
        if (stop.isDouble() && (stop.toDouble() == 1.0 || stop.toDouble() == 2.0))
            out.stopBits = stop.toInt();
        else
            r.refuse(Reader::join(path, "stopBits"), stop, QStringLiteral("1 or 2"));
    }
}

void readBridge(Reader& r, const QJsonObject& o, BridgeSettings& out) {
    const QString path = QStringLiteral("bridge");
    if (!r.knownOnly(o, path,
                     {QStringLiteral("baud"), QStringLiteral("dataBits"), QStringLiteral("parity"),
                      QStringLiteral("stopBits"), QStringLiteral("rows")}))
        return;
    readBridgeLine(r, o, path, out);
    const QJsonValue rows = o.value(QStringLiteral("rows"));
    if (rows.isUndefined())
        return;
    if (!rows.isArray()) {
        r.refuseUnshown(Reader::join(path, "rows"),
                        kindOf(rows) + QStringLiteral(" where an array of up to 4 rows [{…}, …] "
                                                      "belongs"));
        return;
    }
    // A rows array longer than out.rows is refused before any row is read. Rows the array leaves
    // out stay empty.
    if (rows.toArray().size() > qsizetype(out.rows.size())) {
        r.refuseUnshown(Reader::join(path, "rows"),
                        QStringLiteral("%1 rows where up to 4 belong").arg(rows.toArray().size()));
        return;
    }
    const QJsonArray array = rows.toArray();
    for (qsizetype i = 0; i < array.size() && !r.failed(); ++i) {
        // Row paths carry the index, so the third row's id is reported as "bridge.rows[2].id".
        const QString rowPath = QStringLiteral("bridge.rows[%1]").arg(i);
        if (!array.at(i).isObject()) {
            r.refuseUnshown(rowPath,
                            kindOf(array.at(i)) + QStringLiteral(" where an object {…} belongs"));
            return;
        }
        readRow(r, array.at(i).toObject(), rowPath, out.rows[std::size_t(i)]);
    }
}

void readIdentity(Reader& r, const QJsonObject& o) {
    // What read-config found on the device it read; a file may carry it, nothing writes it.
    for (const char* name : {"id", "model", "status"}) {
        const QJsonValue value = o.value(QLatin1String(name));
        if (!value.isUndefined() && !value.isString())
            r.refuse(QLatin1String(name), value, QStringLiteral("text (it is never written)"));
    }
}

} // namespace

std::variant<Parsed, QString> fromJson(QByteArrayView text) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &parseError);
    // A syntax error is reported with Qt's message and the byte offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("not JSON: %1 at byte %2")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    }
    if (!document.isObject())
        return QStringLiteral("not a JSON object {…}");
    const QJsonObject root = document.object();
    Reader r;
    Parsed parsed;
    // The result is not needed: an unknown top-level name is recorded in r.error, and the section
    // reads below test r.failed().
    r.knownOnly(root, {},
                {QStringLiteral("id"), QStringLiteral("model"), QStringLiteral("status"),
                 QStringLiteral("lorawan"), QStringLiteral("node"), QStringLiteral("bridge")});
    readIdentity(r, root);
    // Sections are read in the order lorawan, node, bridge, each only while no refusal is
    // recorded. The reported error is therefore the first one met in this order.
    if (const auto lorawan = r.section(root, "lorawan"); lorawan && !r.failed())
        readLorawan(r, *lorawan, parsed.configuration.credentials);
    if (const auto node = r.section(root, "node"); node && !r.failed())
        readNode(r, *node, parsed.configuration.node);
    if (const auto bridge = r.section(root, "bridge"); bridge && !r.failed())
        readBridge(r, *bridge, parsed.configuration.bridge);
    if (r.failed())
        return r.error;
    // Masked keys are returned only with a successful parse; a refusal returns just the message.
    parsed.maskedKeys = r.maskedKeys;
    return parsed;
}

} // namespace configuration_json
