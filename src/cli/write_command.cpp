#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "device/config_blocks.h"
#include "device/configuration_json.h"
#include "device/configuration_writer.h"
#include "device/json_text.h"
#include "device/settings_blocks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace {

std::optional<QByteArray> readFile(const QString& path) {
    QFile file;
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                     : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened) {
        console::printError(
            QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

bool isKeyField(const QString& field) {
    for (const ConfigBlock& block : config_blocks::kCredentials) {
        if (block.secret && field == QStringLiteral("lorawan.") + QLatin1String(block.name))
            return true;
    }
    return false;
}

QString differenceLine(const JsonDifference& difference, bool showKeys) {
    if (isKeyField(difference.field) && !showKeys)
        return QStringLiteral("%1 reads back other than what was written (--show-keys shows both)")
            .arg(difference.field);
    return QStringLiteral("%1 reads back %2 after %3 was written")
        .arg(difference.field, json_text::compact(difference.actual),
             json_text::compact(difference.expected));
}

bool holdsSettings(const DeviceConfiguration& configuration) {
    const auto& credentials = configuration.credentials;
    return std::any_of(credentials.begin(), credentials.end(),
                       [](const auto& value) { return value.has_value(); }) ||
           !settings_blocks::isEmpty(configuration.node) ||
           !settings_blocks::isEmpty(configuration.bridge);
}

void printWritten(const QStringList& written, const QStringList& skipped, bool json) {
    if (json) {
        const QJsonObject summary{{QStringLiteral("written"), QJsonArray::fromStringList(written)},
                                  {QStringLiteral("skipped"), QJsonArray::fromStringList(skipped)}};
        console::printOut(
            json_text::indented(summary, {QStringLiteral("written"), QStringLiteral("skipped")}));
        return;
    }
    QList<config_text::Line> lines;
    for (const QString& field : written)
        lines.append({field, QStringLiteral("written, reads back the same")});
    for (const QString& field : skipped)
        lines.append({field, QStringLiteral("skipped, masked in the file")});
    console::printOut(config_text::aligned(lines));
}

} // namespace

ExitStatus writeConfig(const CliOptions& options) {
    // Everything in the file is checked before a byte is sent.
    const auto text = readFile(options.file);
    if (!text)
        return ExitStatus::BadInput;
    const auto parsed = configuration_json::fromJson(*text);
    if (const auto* refusal = std::get_if<QString>(&parsed)) {
        console::printError(QStringLiteral("%1: %2").arg(options.file, *refusal));
        return ExitStatus::BadInput;
    }
    const auto& [configuration, maskedKeys] = std::get<configuration_json::Parsed>(parsed);
    for (const QString& field : maskedKeys)
        console::printError(
            QStringLiteral("%1 is masked (only *) in %2; not written").arg(field, options.file));
    if (!holdsSettings(configuration)) {
        console::printError(QStringLiteral("%1 holds no settings to write").arg(options.file));
        return ExitStatus::Done;
    }

    DeviceConnection connection(options);
    if (!connection.open())
        return ExitStatus::PortFailed;
    ConfigurationWriter writer(connection.link(), options.deviceId);
    switch (writer.write(configuration)) {
    case ConfigurationWriter::Result::Done:
        printWritten(writer.written(), maskedKeys, options.json);
        return ExitStatus::Done;
    case ConfigurationWriter::Result::Refused:
        console::printError(QStringLiteral("%1: %2").arg(options.file, writer.refusal()));
        return ExitStatus::BadInput;
    case ConfigurationWriter::Result::Failed:
        return connection.fail(*writer.failure());
    case ConfigurationWriter::Result::Differs:
        break;
    }
    for (const JsonDifference& difference : writer.differences())
        console::printError(differenceLine(difference, options.showKeys));
    return ExitStatus::ReadBackDiffers;
}
