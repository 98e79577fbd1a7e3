#include "cli/commands.h"

#include "batch/batch_report.h"
#include "batch/node_export.h"
#include "batch/node_sheet.h"
#include "batch/provisioner.h"
#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "cli/difference_text.h"
#include "cli/input_file.h"
#include "device/configuration_json.h"
#include "labels/label_files.h"

namespace {

// The node parameters and bridge table for every node; the file's keys are not used.
std::optional<DeviceConfiguration> commonConfiguration(const QString& path) {
    if (path.isEmpty())
        return DeviceConfiguration{};
    const auto text = readInputFile(path);
    if (!text)
        return std::nullopt;
    const auto parsed = configuration_json::fromJson(*text);
    if (const auto* refusal = std::get_if<QString>(&parsed)) {
        console::printError(QStringLiteral("%1: %2").arg(path, *refusal));
        return std::nullopt;
    }
    DeviceConfiguration common;
    common.node = std::get<configuration_json::Parsed>(parsed).configuration.node;
    common.bridge = std::get<configuration_json::Parsed>(parsed).configuration.bridge;
    return common;
}

ExitStatus makeOutputs(const CliOptions& options, const NodeSheet& sheet,
                       const BatchReport& report) {
    if (!options.exportFile.isEmpty()) {
        const auto exported = node_export::write(options.exportFile, sheet, report);
        if (const auto* error = std::get_if<QString>(&exported)) {
            console::printError(*error);
            return ExitStatus::BadInput;
        }
        console::printOut(QStringLiteral("%1: %2 programmed row(s) with their keys\n")
                              .arg(options.exportFile)
                              .arg(std::get<int>(exported)));
    }
    if (!options.labelsFolder.isEmpty()) {
        const auto labels =
            label_files::write(options.labelsFolder, sheet, report, options.profileId);
        if (const auto* error = std::get_if<QString>(&labels)) {
            console::printError(*error);
            return ExitStatus::BadInput;
        }
        const auto& written = std::get<label_files::Written>(labels);
        for (const QString& file : written.files)
            console::printOut(file + u'\n');
        for (const QString& why : written.skipped)
            console::printError(why);
    }
    return ExitStatus::Done;
}

const NodeRow* chosenRow(const CliOptions& options, const NodeSheet& sheet,
                         const BatchReport& report) {
    if (options.row == 0) {
        const NodeRow* next = nextPendingRow(sheet, report);
        if (!next)
            console::printError(QStringLiteral("every row of %1 is programmed (%2 of %2); "
                                               "nothing was sent")
                                    .arg(options.csv)
                                    .arg(sheet.rows.size()));
        return next;
    }
    const NodeRow* row = sheet.row(options.row);
    if (!row) {
        console::printError(QStringLiteral("--row %1 refused: %2 has %3 row(s)")
                                .arg(options.row)
                                .arg(options.csv)
                                .arg(sheet.rows.size()));
        return nullptr;
    }
    // A second node with the same credentials would collide on the network.
    if (report.programmed(row->row)) {
        console::printError(QStringLiteral("--row %1 refused: %2 lists it as programmed")
                                .arg(options.row)
                                .arg(report.path()));
        return nullptr;
    }
    return row;
}

void printResult(const ProvisionResult& result) {
    const ReportLine& line = result.line;
    QList<config_text::Line> lines{{QStringLiteral("row"), QString::number(line.row)},
                                   {QStringLiteral("dev_eui"), line.devEui}};
    if (!line.id.isEmpty())
        lines.append({QStringLiteral("id"), line.id});
    if (!line.name.isEmpty())
        lines.append({QStringLiteral("name"), line.name});
    if (!line.model.isEmpty())
        lines.append({QStringLiteral("model"), line.model});
    for (const QString& column : result.written)
        lines.append({column, QStringLiteral("written")});
    lines.append({QStringLiteral("result"), line.result});
    console::printOut(config_text::aligned(lines));
}

} // namespace

ExitStatus provision(const CliOptions& options) {
    // The whole sheet is checked before a byte is sent.
    const auto loaded = node_sheet::load(options.csv);
    if (const auto* refusal = std::get_if<QString>(&loaded)) {
        console::printError(*refusal);
        return ExitStatus::BadInput;
    }
    const NodeSheet& sheet = std::get<NodeSheet>(loaded);
    BatchReport report;
    if (const auto error = report.load(options.report)) {
        console::printError(*error);
        return ExitStatus::BadInput;
    }
    if (options.regenerateOnly())
        return makeOutputs(options, sheet, report);

    const auto common = commonConfiguration(options.config);
    if (!common)
        return ExitStatus::BadInput;
    const NodeRow* row = chosenRow(options, sheet, report);
    if (!row)
        return options.row == 0 ? ExitStatus::Done : ExitStatus::BadInput;
    if (const auto error = report.startWriting()) {
        console::printError(*error);
        return ExitStatus::BadInput;
    }

    DeviceConnection connection(options);
    if (!connection.open())
        return ExitStatus::PortFailed;
    Provisioner provisioner(connection.link(), options.deviceId);
    const ProvisionResult result = provisioner.program(sheet, *row, *common, report);
    printResult(result);
    if (!result.reportError.isEmpty())
        console::printError(result.reportError);
    switch (result.kind) {
    case ProvisionResult::Kind::Ok:
        return result.reportError.isEmpty() ? ExitStatus::Done : ExitStatus::BadInput;
    case ProvisionResult::Kind::AlreadyProgrammed:
        console::printError(result.line.result.mid(QStringLiteral("refused ").size()));
        return ExitStatus::AlreadyProgrammed;
    case ProvisionResult::Kind::Refused:
        console::printError(QStringLiteral("%1: %2").arg(options.config, result.line.result));
        return ExitStatus::BadInput;
    case ProvisionResult::Kind::Mismatch:
        for (const JsonDifference& difference : result.differences)
            console::printError(differenceLine(difference, options.showKeys));
        return ExitStatus::ReadBackDiffers;
    case ProvisionResult::Kind::Failed:
        break;
    }
    return connection.fail(*result.failure);
}
