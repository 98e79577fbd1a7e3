#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "cli/difference_text.h"
#include "cli/input_file.h"
#include "device/configuration_json.h"
#include "device/configuration_writer.h"
#include "device/json_text.h"
#include "device/settings_blocks.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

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
    const auto text = readInputFile(options.file);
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
