#pragma once

#include "batch/batch_report.h"
#include "batch/node_sheet.h"
#include "device/blocking_link.h"
#include "device/json_differences.h"

#include <QStringList>
#include <optional>

// What became of one node.
struct ProvisionResult {
    enum class Kind {
        Ok,
        AlreadyProgrammed, // the node's devEui is that of a programmed row; nothing was written
        Refused,           // the configuration could not be made whole; nothing was written
        Mismatch,          // something read back differs (differences)
        Failed,            // a request failed (failure)
    };
    Kind kind = Kind::Failed;
    ReportLine line;
    QStringList written; // the CSV's columns and "node", "bridge", as written
    QList<JsonDifference> differences;
    std::optional<Exchange> failure;
    QString reportError; // why the report line could not be written, if it could not
};

// Programs one node with a row of the sheet and the configuration's node parameters and bridge
// table, reads each back and compares, and appends what became of it to the report.
class Provisioner {
public:
    Provisioner(BlockingLink& link, quint8 deviceId) : link_(link), deviceId_(deviceId) {}

    // `common` carries the node parameters and bridge table for every node; its credentials
    // and identity are not used. The report must have been started for writing.
    ProvisionResult program(const NodeSheet& sheet, const NodeRow& row,
                            const DeviceConfiguration& common, BatchReport& report);

private:
    void run(const NodeSheet& sheet, const NodeRow& row, const DeviceConfiguration& common,
             const BatchReport& report, ProvisionResult& result);

    BlockingLink& link_;
    quint8 deviceId_;
};

// The next row that the report does not list as programmed, or nothing when all are.
const NodeRow* nextPendingRow(const NodeSheet& sheet, const BatchReport& report);
