/*
 * Maps node-setting codes to names and back through three fixed tables. Class letters are indexed
 * by code, category pairs are searched by code or by name, and bridge baud rates are indexed by
 * code minus one. Name lookups ignore case. A failed lookup gives empty text, nullopt or 0.
 */
#include "device/setting_names.h"

#include <QStringList>
#include <array>

namespace setting_names {

namespace {

// The index is the code: 0 is A and 2 is C.
constexpr std::array<const char*, 3> kClasses = {"A", "B", "C"};

// Category codes are not contiguous, so each is stored beside its name.
struct Category {
    quint8 code;
    const char* name;
};
// The window's list also offers code 2 with a blank name; it has no name to write here.
constexpr std::array<Category, 5> kCategories = {
    {{5, "Modbus RTU"}, {4, "AI-8"}, {0, "2DI2DO"}, {1, "CT_55A"}, {3, "SHT3X"}}};

// By code, 1..7.
constexpr std::array<int, 7> kBridgeBauds = {2400, 4800, 9600, 14400, 19200, 38400, 115200};

} // namespace

QString className(quint8 code) {
    // Code 3 and above gives empty text.
    return code < kClasses.size() ? QLatin1String(kClasses[code]) : QString();
}

std::optional<quint8> classCode(const QString& name) {
    for (std::size_t code = 0; code < kClasses.size(); ++code) {
        // Case is ignored, so "b" gives 1.
        if (name.compare(QLatin1String(kClasses[code]), Qt::CaseInsensitive) == 0)
            return quint8(code);
    }
    return std::nullopt;
}

QString categoryName(quint8 code) {
    for (const Category& category : kCategories) {
        if (category.code == code)
            return QLatin1String(category.name);
    }
    return {};
}

std::optional<quint8> categoryCode(const QString& name) {
    for (const Category& category : kCategories) {
        if (name.compare(QLatin1String(category.name), Qt::CaseInsensitive) == 0)
            return category.code;
    }
    return std::nullopt;
}

QString categoryNames() {
    QStringList names;
    for (const Category& category : kCategories)
        names.append(QLatin1Char('"') + QLatin1String(category.name) + QLatin1Char('"'));
    return names.join(QStringLiteral(", "));
}

int bridgeBaud(quint8 code) {
    // Codes start at 1, hence the minus one. Code 3 gives 9600, and codes 0 or 8 give 0.
    return code >= 1 && code <= kBridgeBauds.size() ? kBridgeBauds[code - 1u] : 0;
}

std::optional<quint8> bridgeBaudCode(int baud) {
    for (std::size_t i = 0; i < kBridgeBauds.size(); ++i) {
        // The code is the index plus one. 115200 gives 7, and 57600, which is not listed, gives
        // nullopt.
        if (kBridgeBauds[i] == baud)
            return quint8(i + 1);
    }
    return std::nullopt;
}

QString bridgeBauds() {
    QStringList bauds;
    for (const int baud : kBridgeBauds)
        bauds.append(QString::number(baud));
    return bauds.join(QStringLiteral(", "));
}

} // namespace setting_names
