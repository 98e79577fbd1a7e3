/*
 * Turns a configuration's JSON into labelled lines for people and lays them out with the values in
 * one column. configurationLines goes through fixed groups of members in a set order and skips any
 * that are absent. Each value is rendered as text by plainText, or by checkText for the yes/no
 * members, and aligned then pads every name so the values line up.
 */
#include "cli/config_text.h"

#include <QJsonArray>
#include <QJsonValue>

namespace config_text {

namespace {

// Booleans become yes or no and null becomes greyed; anything else is shown as a numeric code, so
// 2 gives "code 2".
QString checkText(const QJsonValue& value) {
    if (value.isBool())
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value.isNull())
        return QStringLiteral("greyed");
    return QStringLiteral("code %1").arg(value.toInt());
}

// Numbers are truncated toward zero through qint64, so 3.7 prints as 3; values that are neither
// strings nor numbers fall through to checkText.
QString plainText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return checkText(value);
}

// Lines keep the order of `names`, and an absent member adds no line. Names are compared as text
// with qstrcmp, so a name listed in `checks` is matched even when it is a different pointer.
void addMembers(QList<Line>& lines, const QJsonObject& object,
                std::initializer_list<const char*> names,
                std::initializer_list<const char*> checks = {}) {
    for (const char* name : names) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isUndefined())
            continue;
        const bool check = std::find_if(checks.begin(), checks.end(), [name](const char* c) {
                               return qstrcmp(c, name) == 0;
                           }) != checks.end();
        lines.append({QLatin1String(name), check ? checkText(value) : plainText(value)});
    }
}

// With baud 9600, dataBits 8, parity "n" and stopBits 2 this gives "9600 baud, 8N2"; a null baud
// or null stop bits shows a placeholder instead.
QString bridgePort(const QJsonObject& bridge) {
    const QJsonValue baud = bridge.value(QStringLiteral("baud"));
    const QJsonValue stop = bridge.value(QStringLiteral("stopBits"));
    const QString baudText = baud.isNull() ? QStringLiteral("unknown baud code")
                                           : QStringLiteral("%1 baud").arg(baud.toInt());
    return QStringLiteral("%1, %2%3%4")
        .arg(baudText)
        .arg(bridge.value(QStringLiteral("dataBits")).toInt())
        .arg(bridge.value(QStringLiteral("parity")).toString().toUpper())
        .arg(stop.isNull() ? QStringLiteral("?") : QString::number(stop.toInt()));
}

// A boolean enabled prints on or off, and any other value goes through checkText; the id,
// function, address and count are read with toString, which yields empty text for a member that is
// not a JSON string.
QString rowText(const QJsonObject& row) {
    const QJsonValue enabled = row.value(QStringLiteral("enabled"));
    const QString state = enabled.isBool()
                              ? (enabled.toBool() ? QStringLiteral("on") : QStringLiteral("off"))
                              : checkText(enabled);
    return QStringLiteral("%1, id %2, function %3, address %4, count %5")
        .arg(state, row.value(QStringLiteral("id")).toString(),
             row.value(QStringLiteral("function")).toString(),
             row.value(QStringLiteral("address")).toString(),
             row.value(QStringLiteral("count")).toString());
}

} // namespace

// The width is the longest name plus one for the colon, and each "name:" is padded to one more
// than that, so every value has at least one space before it. With names id and model the width is
// 6, giving "id:" plus four spaces and "model:" plus one.
QString aligned(const QList<Line>& lines) {
    qsizetype width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.first.size() + 1);
    QString text;
    for (const Line& line : lines)
        text += (line.first + u':').leftJustified(width + 1) + line.second + u'\n';
    return text;
}

QList<Line> configurationLines(const QJsonObject& json) {
    QList<Line> lines;
    addMembers(lines, json, {"id"});
    // A model member that is present but empty gets a placeholder, so the line is not left blank.
    if (json.contains(QStringLiteral("model"))) {
        const QString model = json.value(QStringLiteral("model")).toString();
        lines.append({QStringLiteral("model"),
                      model.isEmpty() ? QStringLiteral("(a model code without a name)") : model});
    }
    addMembers(lines, json, {"status"});
    // toObject on a missing member gives an empty object, so a group that is absent adds no lines.
    addMembers(lines, json.value(QStringLiteral("lorawan")).toObject(),
               {"devEui", "appEui", "appKey", "nwkSKey", "appSKey", "devAddr"});
    addMembers(lines, json.value(QStringLiteral("node")).toObject(),
               {"appTxDutyCycle", "class", "category", "otaa", "adr", "appPort", "txConfirm"},
               {"otaa", "adr", "txConfirm"});
    const QJsonObject bridge = json.value(QStringLiteral("bridge")).toObject();
    // Bridge lines appear only when the bridge object has members, and its rows are numbered from
    // 1.
    if (!bridge.isEmpty()) {
        lines.append({QStringLiteral("bridge port"), bridgePort(bridge)});
        const QJsonArray rows = bridge.value(QStringLiteral("rows")).toArray();
        for (qsizetype r = 0; r < rows.size(); ++r)
            lines.append({QStringLiteral("bridge row %1").arg(r + 1), rowText(rows[r].toObject())});
    }
    return lines;
}

} // namespace config_text
