/*
 * Drives one node through a chain of callbacks, each step starting only when the reply before it
 * has come. start reads the identity; checkNode reads the node's devEui block and asks the job
 * whether a row was already programmed with it; writeRow writes the claimed row's credentials with
 * the common node parameters and bridge table; written turns the writer's outcome into a result
 * kind. Each of these paths, and fail and abort, ends in record. record clears running_, stamps
 * the time, records the attempt in the job and the report, and emits finished. reader_ and writer_
 * are children of the Provisioner and are replaced on each attempt.
 */
#include "batch/provisioner.h"

#include "device/config_blocks.h"
#include "device/config_decoders.h"
#include "link/outcome_words.h"

#include <QDateTime>

namespace {

// Local time as ISO text that ends with its UTC offset, such as +02:00, so the report's time names
// its zone.
QString nowText() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

Provisioner::Provisioner(DeviceLink& link, quint8 deviceId, JobStore& job, BatchReport& report,
                         QObject* parent)
    : QObject(parent), link_(link), deviceId_(deviceId), job_(job), report_(report) {}

// result_ is reset and its line filled from the claim first, so even a failure on the first
// request leaves a report line naming the row. `common` is captured by value in the callbacks, so
// the caller's object need not outlive the exchange.
void Provisioner::start(const JobClaim& claim, const DeviceConfiguration& common) {
    claim_ = claim;
    result_ = ProvisionResult{};
    ReportLine& line = result_.line;
    line.row = claim.row.row;
    line.devEui = claim.row.devEui;
    line.id = claim.row.id;
    line.name = claim.row.name;
    line.station = claim.station;
    running_ = true;
    // Deleting the previous attempt's reader drops any callback it still held.
    delete reader_;
    reader_ = new ConfigurationReader(link_, deviceId_, this);
    reader_->identity([this, common](std::optional<DeviceIdentity> identity) {
        if (!identity)
            return fail(reader_->failure());
        result_.line.model = config_decoders::modelName(identity->version);
        checkNode(common);
    });
}

void Provisioner::checkNode(const DeviceConfiguration& common) {
    // The same node plugged in twice must not take a second row, whichever bench programmed it.
    reader_->block(config_blocks::kCredentials[0], [this, common](std::optional<QByteArray> held) {
        if (!held)
            return fail(reader_->failure());
        const auto programmedAs =
            job_.rowProgrammedAs(QString::fromLatin1(held->toHex().toUpper()));
        // rowProgrammedAs gives either why the job could not be read, or the programmed row with
        // that devEui, or no row.
        if (const auto* why = std::get_if<QString>(&programmedAs)) {
            result_.kind = ProvisionResult::Kind::Refused;
            result_.line.result = QStringLiteral("refused the job could not be read: ") + *why;
            return record();
        }
        // For example, if the node's devEui is that of programmed row 7, the result is
        // AlreadyProgrammed and nothing is written.
        if (const auto row = std::get<std::optional<int>>(programmedAs)) {
            result_.kind = ProvisionResult::Kind::AlreadyProgrammed;
            result_.line.result =
                QStringLiteral("refused: this node was already programmed as row %1").arg(*row);
            return record();
        }
        writeRow(common);
    });
}

void Provisioner::writeRow(const DeviceConfiguration& common) {
    // Only the credentials, node and bridge are set, so the identity stays at its default.
    DeviceConfiguration wanted;
    wanted.credentials = claim_.row.credentials;
    wanted.node = common.node;
    wanted.bridge = common.bridge;
    delete writer_;
    writer_ = new ConfigurationWriter(link_, deviceId_, this);
    writer_->write(wanted, [this](ConfigurationWriter::Result outcome) { written(outcome); });
}

void Provisioner::written(ConfigurationWriter::Result outcome) {
    // Field names become the sheet's column names, so a credential reads as its column, such as
    // app_key, while the other fields keep their own names.
    for (const QString& field : writer_->written())
        result_.written << claim_.row.columnOf(field);
    for (const QString& field : writer_->verified())
        result_.verified << claim_.row.columnOf(field);
    switch (outcome) {
    case ConfigurationWriter::Result::Done:
        result_.kind = ProvisionResult::Kind::Ok;
        result_.line.result = QStringLiteral("ok");
        return record();
    case ConfigurationWriter::Result::Refused:
        result_.kind = ProvisionResult::Kind::Refused;
        result_.line.result = QStringLiteral("refused ") + writer_->refusal();
        return record();
    case ConfigurationWriter::Result::Failed:
        return fail(writer_->failure());
    case ConfigurationWriter::Result::Differs:
        // Differs leaves the switch and falls to the mismatch handling below.
        break;
    }
    result_.kind = ProvisionResult::Kind::Mismatch;
    result_.differences = writer_->differences();
    QStringList columns;
    // For example, differences in two fields that both map to nwk_s_key, plus one in app_key, give
    // "mismatch nwk_s_key,app_key": each column is named once, in the order it was first met.
    for (const JsonDifference& difference : result_.differences) {
        // A credential's difference names its column; the node's and bridge's their field.
        const QString column = claim_.row.columnOf(difference.field);
        if (!columns.contains(column))
            columns << column;
    }
    result_.line.result = QStringLiteral("mismatch ") + columns.join(u',');
    record();
}

void Provisioner::fail(const std::optional<Exchange>& failure) {
    result_.kind = ProvisionResult::Kind::Failed;
    result_.failure = failure;
    // A failure with no exchange means nothing replied.
    result_.line.result = failure ? outcome_words::result(failure->outcome, failure->reply)
                                  : QStringLiteral("no reply");
    record();
}

void Provisioner::abort() {
    // running_ is false before start and after record, so abort then does nothing and finished is
    // not emitted a second time.
    if (!running_)
        return;
    // Replies still to come find nobody waiting for them.
    delete std::exchange(reader_, nullptr);
    delete std::exchange(writer_, nullptr);
    result_.kind = ProvisionResult::Kind::Aborted;
    result_.line.result = QStringLiteral("aborted");
    record();
}

void Provisioner::record() {
    running_ = false;
    result_.line.time = nowText();
    QStringList errors;
    // A node programmed before says nothing about the row it was offered: that row stays for the
    // next node.
    const bool nodeAtFault = result_.kind == ProvisionResult::Kind::AlreadyProgrammed;
    // Every kind but AlreadyProgrammed settles the claimed row in the job, failures included.
    if (const auto why = nodeAtFault
                             ? job_.refuseNode(claim_, result_.line.result, result_.line.model)
                             : job_.finish(claim_, result_.line.result, result_.line.model))
        errors << QStringLiteral("the job could not record it: ") + *why;
    // The report is appended even when the job could not record, and the errors of both are joined
    // with "; " into recordError, which is empty when both succeeded. finished is emitted either
    // way.
    if (const auto why = report_.append(result_.line))
        errors << *why;
    result_.recordError = errors.join(QStringLiteral("; "));
    emit finished(result_);
}
