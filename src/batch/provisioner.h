#pragma once

#include "batch/batch_report.h"
#include "batch/job_store.h"
#include "device/configuration_reader.h"
#include "device/configuration_writer.h"
#include "device/json_differences.h"
#include "link/device_link.h"

#include <QObject>
#include <QStringList>
#include <optional>

// What became of one node.
struct ProvisionResult {
    enum class Kind {
        Ok,
        AlreadyProgrammed, // the node's devEui is that of a programmed row; nothing was written,
                           // and the row claimed for it stays for the next node
        Refused,           // the configuration could not be made whole; nothing was written
        Mismatch,          // something read back differs (differences)
        Failed,            // a request failed (failure)
        Aborted,           // stopped where it stood (the window closed)
    };
    Kind kind = Kind::Failed;
    ReportLine line;
    QStringList written;  // the sheet's columns and "node", "bridge", as written
    QStringList verified; // of those, the ones that read back as written
    QList<JsonDifference> differences;
    std::optional<Exchange> failure;
    QString recordError; // why the job or the report could not record it, if they could not
};

// Programs one claimed row of a job into the node on the link, with the configuration's node
// parameters and bridge table, reads each back and compares, and records what became of it in
// the job and the bench's report. Each request goes out when the reply before it has come;
// nothing waits, so the window stays live and can stop it.
class Provisioner : public QObject {
    Q_OBJECT
public:
    Provisioner(DeviceLink& link, quint8 deviceId, JobStore& job, BatchReport& report,
                QObject* parent = nullptr);

    // `common` carries the node parameters and bridge table for every node; its credentials
    // and identity are not used. finished() follows.
    void start(const JobClaim& claim, const DeviceConfiguration& common);
    // Stops the attempt where it stands and records it as aborted; finished() follows at once.
    void abort();
    bool running() const { return running_; }

signals:
    void finished(const ProvisionResult& result);

private:
    void checkNode(const DeviceConfiguration& common);
    void writeRow(const DeviceConfiguration& common);
    void written(ConfigurationWriter::Result outcome);
    void fail(const std::optional<Exchange>& failure);
    void record();

    DeviceLink& link_;
    quint8 deviceId_;
    JobStore& job_;
    BatchReport& report_;
    ConfigurationReader* reader_ = nullptr;
    ConfigurationWriter* writer_ = nullptr;
    JobClaim claim_;
    ProvisionResult result_;
    bool running_ = false;
};
