#pragma once

#include "cli/register_access.h"
#include "frame/modbus_functions.h"
#include "labels/node_label.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class Command {
    Identify,
    ReadConfig,
    WriteConfig,
    Scan,
    Provision,
    JobStatus,
    SetLine,
    ReadRegisters,
    WriteRegisters
};

// What the command line asks for, checked: every value here can be used as it is.
struct CliOptions {
    QString port;
    int baud = 115200;
    QString format = QStringLiteral("8N1");
    quint8 deviceId = 0x01;
    int timeoutMs = 1000;
    // After a reply time-out, how long the line must be quiet before the device is asked again.
    int quietMs = 200;
    bool json = false;
    bool showKeys = false;
    bool verbose = false;
    Command command = Command::Identify;
    QString file;          // write-config's FILE; "-" is standard input
    bool identity = false; // write-config writes devEui and devAddr too
    bool timeoutGiven = false;
    bool baudGiven = false;

    // scan's own: the ID range, the baud rates and formats to try, and whether to stop at the
    // first device found.
    quint8 firstId = modbus::kFirstUnitId;
    quint8 lastId = modbus::kLastUnitId;
    QList<int> bauds;
    QStringList formats{QStringLiteral("8N1")};
    bool first = false;

    // read's and write's own.
    RegisterAccess registers;

    // set-line's own: the device's new ID, baud rate and character format; at least one.
    std::optional<quint8> newId;
    std::optional<int> newBaud;
    std::optional<QString> newFormat;

    // provision's own: the sheet, its job and report, the bench, a row to program instead of
    // the next, the configuration for every node, and the outputs to make from the job instead.
    QString csv;
    QString job;    // a job URL or SQLite file; empty: the CSV's name with .job.sqlite
    QString report; // the CSV's name with .report.csv unless given
    QString station;
    int claimLapseS = 5 * 60; // how long a claim holds a row for a bench that stopped
    int row = 0;              // 0: the next row not yet programmed
    QString config;
    QString exportFile;
    QString labelsFolder;
    QString profileId = QStringLiteral("00000000");
    int labelDpi = node_label::kDefaultDpi; // the label printer's dots per inch
    bool force = false;                     // --export may write over a file that exists
    // --export or --labels: the outputs are made from the job, nothing is programmed.
    bool regenerateOnly() const { return !exportFile.isEmpty() || !labelsFolder.isEmpty(); }

    // The port's settings text: "115200,n,8,1".
    QString lineSettings() const;
};

struct ParsedArguments {
    enum class Kind { Run, Help, Version, Refused };
    Kind kind = Kind::Refused;
    CliOptions options;
    QString refusal; // names the option or argument: "--id F8 refused: ..."
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
ParsedArguments parseArguments(const QStringList& arguments);
