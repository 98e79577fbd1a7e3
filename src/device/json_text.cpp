/*
 * Writes JSON text by hand so an object's members can follow a given order, which QJsonDocument
 * does not allow. write() recurses over objects and arrays, indenting by depth, and hands scalars
 * to scalar(), which quotes strings and prints numbers through number(). An array element made
 * only of scalars is written on one line by writeOneLine(). compact() leaves containers to
 * QJsonDocument and prints undefined as "nothing".
 */
#include "device/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace json_text {

namespace {

constexpr int kIndent = 2;

QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    // Quotes, backslashes and control characters are escaped; anything else, non-ASCII included,
    // is copied as it is.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString number(double value) {
    // Within 2^53 a whole number is exact; the settings never come near that.
    if (std::floor(value) == value && std::abs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    // Seventeen significant digits are enough for any double to read back as the same value.
    return QString::number(value, 'g', 17);
}

QString scalar(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return number(value.toDouble());
    case QJsonValue::String:
        return quoted(value.toString());
    default:
        return QStringLiteral("null");
    }
}

QStringList orderedNames(const QJsonObject& object, const QStringList& order) {
    QStringList names = object.keys(); // sorted by name
    // The names come sorted, and the stable sort keeps that order among names of equal rank: with
    // order ["b","a"], keys a, b, c come out b, a, c, because c ranks as order.size().
    std::stable_sort(names.begin(), names.end(), [&order](const QString& a, const QString& b) {
        const auto rank = [&order](const QString& name) {
            const qsizetype at = order.indexOf(name);
            return at < 0 ? order.size() : at;
        };
        return rank(a) < rank(b);
    });
    return names;
}

bool holdsOnlyScalars(const QJsonObject& object) {
    return std::none_of(object.begin(), object.end(), [](const QJsonValue& member) {
        return member.isObject() || member.isArray();
    });
}

// An array's element of scalars, such as a bridge row, reads best as one line.
void writeOneLine(QString& out, const QJsonObject& object, const QStringList& order) {
    QStringList members;
    for (const QString& name : orderedNames(object, order))
        members.append(quoted(name) + QStringLiteral(": ") + scalar(object.value(name)));
    out += u'{' + members.join(QStringLiteral(", ")) + u'}';
}

void write(QString& out, const QJsonValue& value, const QStringList& order, int depth,
           bool inArray = false) {
    // Members sit one indent deeper than their container, whose closing bracket lines up with its
    // own depth: at depth 0, members take two spaces and the brace none.
    const QString inner(kIndent * (depth + 1), QLatin1Char(' '));
    const QString outer(kIndent * depth, QLatin1Char(' '));
    // Only direct elements of an array are written on one line; the same object as an object's
    // member is spread over lines.
    if (inArray && value.isObject() && holdsOnlyScalars(value.toObject())) {
        writeOneLine(out, value.toObject(), order);
        return;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        const QStringList names = orderedNames(object, order);
        for (qsizetype i = 0; i < names.size(); ++i) {
            out += inner + quoted(names[i]) + QStringLiteral(": ");
            // Members are written without inArray, so only array elements can take the one-line
            // form.
            write(out, object.value(names[i]), order, depth + 1);
            out += i + 1 < names.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += outer + QLatin1Char('}');
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        for (qsizetype i = 0; i < array.size(); ++i) {
            out += inner;
            write(out, array.at(i), order, depth + 1, true);
            out += i + 1 < array.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += outer + QLatin1Char(']');
    } else {
        out += scalar(value);
    }
}

} // namespace

QByteArray indented(const QJsonValue& value, const QStringList& memberOrder) {
    QString out;
    write(out, value, memberOrder, 0);
    // A final newline ends the text, which QString building above never adds.
    return out.toUtf8() + '\n';
}

QString compact(const QJsonValue& value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Undefined, which marks a member present on one side only, prints as a word rather than as
    // JSON.
    return value.isUndefined() ? QStringLiteral("nothing") : scalar(value);
}

} // namespace json_text
