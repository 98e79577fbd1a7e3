#include "batch/provisioner.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "device/configuration_reader.h"
#include "device/configuration_writer.h"
#include "frame/hex_text.h"

#include <QDateTime>

namespace {

QString failureResult(const Exchange& exchange) {
    using Outcome = DeviceSession::Outcome;
    switch (exchange.outcome) {
    case Outcome::Exception:
        return QStringLiteral("exception ") +
               hex_text::byteText(exchange.reply.size() > 2 ? quint8(exchange.reply[2]) : 0);
    case Outcome::Garbled:
        return QStringLiteral("garbled reply");
    case Outcome::WriteFailed:
    case Outcome::Abandoned:
        return QStringLiteral("port lost");
    case Outcome::NoReply:
    case Outcome::Answered:
    case Outcome::NotAwaited:
        break;
    }
    return QStringLiteral("no reply");
}

QString nowText() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

ProvisionResult Provisioner::program(const NodeSheet& sheet, const NodeRow& row,
                                     const DeviceConfiguration& common, BatchReport& report) {
    ProvisionResult result;
    result.line.row = row.row;
    result.line.devEui = row.devEui;
    result.line.id = row.id;
    result.line.name = row.name;
    run(sheet, row, common, report, result);
    result.line.time = nowText();
    if (const auto error = report.append(result.line))
        result.reportError = *error;
    return result;
}

void Provisioner::run(const NodeSheet& sheet, const NodeRow& row, const DeviceConfiguration& common,
                      const BatchReport& report, ProvisionResult& result) {
    ConfigurationReader reader(link_, deviceId_);
    const auto fail = [&] {
        result.kind = ProvisionResult::Kind::Failed;
        result.failure = reader.failure();
        result.line.result = failureResult(*result.failure);
    };
    const auto identity = reader.identity();
    if (!identity)
        return fail();
    result.line.model = config_decoders::modelName(identity->version);
    // The same node plugged in twice must not take a second row.
    const auto current = reader.block(config_blocks::kCredentials[0]);
    if (!current)
        return fail();
    const QString currentDevEui = QString::fromLatin1(current->toHex().toUpper());
    if (const auto programmedAs = report.rowProgrammedAs(currentDevEui)) {
        result.kind = ProvisionResult::Kind::AlreadyProgrammed;
        result.line.result =
            QStringLiteral("refused this node was already programmed as row %1").arg(*programmedAs);
        return;
    }

    DeviceConfiguration wanted;
    wanted.credentials = row.credentials;
    wanted.node = common.node;
    wanted.bridge = common.bridge;
    ConfigurationWriter writer(link_, deviceId_);
    const auto outcome = writer.write(wanted);
    for (const QString& field : writer.written())
        result.written << sheet.columnOf(field);
    switch (outcome) {
    case ConfigurationWriter::Result::Done:
        result.kind = ProvisionResult::Kind::Ok;
        result.line.result = QStringLiteral("ok");
        return;
    case ConfigurationWriter::Result::Refused:
        result.kind = ProvisionResult::Kind::Refused;
        result.line.result = QStringLiteral("refused ") + writer.refusal();
        return;
    case ConfigurationWriter::Result::Failed:
        result.kind = ProvisionResult::Kind::Failed;
        result.failure = writer.failure();
        result.line.result = failureResult(*result.failure);
        return;
    case ConfigurationWriter::Result::Differs:
        break;
    }
    result.kind = ProvisionResult::Kind::Mismatch;
    result.differences = writer.differences();
    QStringList columns;
    for (const JsonDifference& difference : result.differences) {
        // A credential's difference names its CSV column; the node's and bridge's their field.
        const QString column = sheet.columnOf(difference.field);
        if (!columns.contains(column))
            columns << column;
    }
    result.line.result = QStringLiteral("mismatch ") + columns.join(u',');
}

const NodeRow* nextPendingRow(const NodeSheet& sheet, const BatchReport& report) {
    for (const NodeRow& row : sheet.rows) {
        if (!report.programmed(row.row))
            return &row;
    }
    return nullptr;
}
