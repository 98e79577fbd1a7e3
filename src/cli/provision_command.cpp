/*
 * Runs the provision command. It opens and checks the whole batch (sheet, job, report), then
 * either writes the export and labels from the programmed rows, or claims one row. In the second
 * case it starts the report, opens the port and hands the row to a Provisioner, whose finished
 * signal ends the run. A claim already taken is released again when the report cannot be started
 * or the port fails to open. Each outcome maps to one exit status, with the row summary on
 * standard output and the reasons on standard error.
 */
#include "cli/commands.h"

#include "batch/batch_job.h"
#include "batch/node_export.h"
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
    // With no --config, every node gets a default-constructed DeviceConfiguration.
    if (path.isEmpty())
        return DeviceConfiguration{};
    const auto text = readInputFile(path);
    if (!text)
        return std::nullopt;
    // A parse refusal is printed after the path; a read failure has already been printed by
    // readInputFile.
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

// What became of a written column. After a difference, whether it read back as written: what
// the node now holds stays known.
QString writtenText(const ProvisionResult& result, const QString& column) {
    // Outside a mismatch every written column is plain "written"; only a mismatch looks the column
    // up in verified.
    if (result.kind != ProvisionResult::Kind::Mismatch)
        return QStringLiteral("written");
    return result.verified.contains(column) ? QStringLiteral("written, reads back the same")
                                            : QStringLiteral("written, reads back otherwise");
}

// The lines come in a fixed order: row and dev_eui always, then id, name and model only when set,
// one line per written column, and the result text last.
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
        lines.append({column, writtenText(result, column)});
    lines.append({QStringLiteral("result"), line.result});
    console::printOut(config_text::aligned(lines));
}

// provision: one claimed row of the job programmed into the node on the port, or the export and
// labels made from the job.
class ProvisionRun : public CommandRun {
public:
    explicit ProvisionRun(const CliOptions& options) : CommandRun(options) {}

    void start() override {
        // The whole sheet is checked before a byte is sent.
        auto opened = batch_job::open({options_.csv, options_.job, options_.report});
        if (const auto* refusal = std::get_if<QString>(&opened)) {
            console::printError(*refusal);
            return emit done(ExitStatus::BadInput);
        }
        // The batch is kept in a member because the claim, the report and the provisioner use its
        // job after start returns.
        batch_ = std::get<OpenedBatch>(std::move(opened));
        // When regenerateOnly() holds, makeOutputs decides the status and nothing else happens: no
        // config is read, no row is claimed and no port is opened.
        if (options_.regenerateOnly())
            return emit done(makeOutputs());
        const auto common = commonConfiguration(options_.config);
        if (!common)
            return emit done(ExitStatus::BadInput);
        if (!claimRow())
            return;
        // The row is already claimed here, so a report that cannot be started gives the claim back
        // before any byte is sent.
        if (const auto error = report_.startWriting(batch_.reportPath)) {
            console::printError(*error);
            batch_.job->release(claim_);
            return emit done(ExitStatus::BadInput);
        }
        // The connection and provisioner are made only after a row is claimed.
        // Provisioner::finished is connected before the port opens, so it is in place before start
        // runs.
        connection_ = std::make_unique<DeviceConnection>(options_);
        provisioner_ = std::make_unique<Provisioner>(connection_->link(), options_.deviceId,
                                                     *batch_.job, report_);
        connect(provisioner_.get(), &Provisioner::finished, this, &ProvisionRun::finished);
        // common is copied into the callback because the optional is local to start. A port that
        // fails to open releases the claim, so the row can be claimed again.
        connection_->open([this, common = *common] { provisioner_->start(claim_, common); },
                          [this] {
                              batch_.job->release(claim_);
                              emit done(ExitStatus::PortFailed);
                          });
    }

private:
    // Claims the row --row names, or the next; false when there is none to program (done()
    // has said so).
    bool claimRow() {
        ClaimOutcome outcome;
        // --row 0 takes the next free row for this station. Any other number is looked up in the
        // sheet and claimed by its dev_eui.
        if (options_.row == 0) {
            outcome = batch_.job->claimNext(options_.station, options_.claimLapseS);
        } else {
            const NodeRow* row = batch_.sheet.row(options_.row);
            if (!row) {
                console::printError(QStringLiteral("--row %1 refused: %2 has %3 row(s)")
                                        .arg(options_.row)
                                        .arg(options_.csv)
                                        .arg(batch_.sheet.rows.size()));
                emit done(ExitStatus::BadInput);
                return false;
            }
            outcome = batch_.job->claim(row->devEui, options_.station, options_.claimLapseS);
        }
        // Failed breaks out of the switch to the job error below, which names the job's location.
        switch (outcome.kind) {
        case ClaimOutcome::Kind::Claimed:
            claim_ = outcome.claim;
            return true;
        case ClaimOutcome::Kind::NoneLeft:
            console::printError(QStringLiteral("no row of %1 is left to program: every row is "
                                               "programmed or being programmed by another "
                                               "bench; nothing was sent")
                                    .arg(batch_.job->location().text()));
            emit done(ExitStatus::NothingLeft);
            return false;
        case ClaimOutcome::Kind::Refused:
            console::printError(
                QStringLiteral("--row %1 refused: %2").arg(options_.row).arg(outcome.why));
            emit done(ExitStatus::BadInput);
            return false;
        case ClaimOutcome::Kind::Failed:
            break;
        }
        console::printError(
            QStringLiteral("the job %1: %2").arg(batch_.job->location().text(), outcome.why));
        emit done(ExitStatus::BadInput);
        return false;
    }

    // The row summary is printed for every outcome. A record error is printed too, and it turns an
    // otherwise good result into OutputLost.
    void finished(const ProvisionResult& result) {
        printResult(result);
        if (!result.recordError.isEmpty())
            console::printError(result.recordError);
        switch (result.kind) {
        case ProvisionResult::Kind::Ok:
            return emit done(result.recordError.isEmpty() ? ExitStatus::Done
                                                          : ExitStatus::OutputLost);
        // Both AlreadyProgrammed and Refused print the reason held in the result line; Refused
        // puts the --config path in front of it.
        case ProvisionResult::Kind::AlreadyProgrammed:
            console::printError(result.line.result);
            return emit done(ExitStatus::AlreadyProgrammed);
        case ProvisionResult::Kind::Refused:
            console::printError(QStringLiteral("%1: %2").arg(options_.config, result.line.result));
            return emit done(ExitStatus::BadInput);
        // Each differing value gets one line, with keys masked unless --show-keys is given.
        case ProvisionResult::Kind::Mismatch:
            for (const JsonDifference& difference : result.differences)
                console::printError(differenceLine(difference, options_.showKeys));
            return emit done(ExitStatus::ReadBackDiffers);
        case ProvisionResult::Kind::Failed:
        case ProvisionResult::Kind::Aborted:
            break;
        }
        // Failed and Aborted end here. Without a failure exchange the status is NoAnswer; with
        // one, DeviceConnection::fail chooses it.
        if (!result.failure)
            return emit done(ExitStatus::NoAnswer);
        emit done(connection_->fail(*result.failure));
    }

    // Reads the programmed rows once and feeds both outputs from them. An export error counts as
    // bad input and a label error as lost output; labels that are skipped are only reported on
    // standard error.
    ExitStatus makeOutputs() {
        const auto programmed = batch_.job->programmedRows();
        if (const auto* why = std::get_if<QString>(&programmed)) {
            console::printError(
                QStringLiteral("the job %1: %2").arg(batch_.job->location().text(), *why));
            return ExitStatus::BadInput;
        }
        const QList<JobRow>& rows = std::get<QList<JobRow>>(programmed);
        if (!options_.exportFile.isEmpty()) {
            // ownFiles and --force are passed on to node_export, and the count it returns is
            // printed as the rows exported.
            const auto exported =
                node_export::write({options_.exportFile, batch_.ownFiles, options_.force}, rows);
            if (const auto* error = std::get_if<QString>(&exported)) {
                console::printError(*error);
                return ExitStatus::BadInput;
            }
            console::printOut(QStringLiteral("%1: %2 programmed row(s) with their keys\n")
                                  .arg(options_.exportFile)
                                  .arg(std::get<int>(exported)));
        }
        if (!options_.labelsFolder.isEmpty()) {
            const auto labels = label_files::write(options_.labelsFolder, rows, options_.profileId,
                                                   options_.labelDpi);
            if (const auto* error = std::get_if<QString>(&labels)) {
                console::printError(*error);
                return ExitStatus::OutputLost;
            }
            const auto& written = std::get<label_files::Written>(labels);
            for (const QString& file : written.files)
                console::printOut(file + u'\n');
            for (const QString& why : written.skipped)
                console::printError(why);
        }
        return ExitStatus::Done;
    }

    // These are filled in by start and read by the later callbacks; claim_ holds the row from
    // claimRow until the run ends.
    OpenedBatch batch_;
    BatchReport report_;
    JobClaim claim_;
    std::unique_ptr<DeviceConnection> connection_;
    std::unique_ptr<Provisioner> provisioner_;
};

} // namespace

std::unique_ptr<CommandRun> provisionCommand(const CliOptions& options) {
    return std::make_unique<ProvisionRun>(options);
}
