#pragma once

#include <QString>
#include <QStringList>

enum class Command { Identify, ReadConfig, WriteConfig };

// What the command line asks for, checked: every value here can be used as it is.
struct CliOptions {
    QString port;
    int baud = 115200;
    QString format = QStringLiteral("8N1");
    quint8 deviceId = 0x01;
    int timeoutMs = 1000;
    bool json = false;
    bool showKeys = false;
    bool verbose = false;
    Command command = Command::Identify;
    QString file; // write-config's FILE; "-" is standard input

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
