/*
 * Turns the command line into CliOptions, or into a one-line refusal. QCommandLineParser splits
 * the arguments; help and version are answered first. readValues then checks each option's value:
 * port, line and timeouts, then the provision, set-line and scan values. readCommand checks the
 * command and its positional arguments against the values already read. The first bad value stops
 * the reading and its refusal is returned; Kind::Run is set only when both steps return empty
 * text. Options that the chosen command does not use are still checked.
 */
#include "cli/cli_options.h"

#include "cli/register_options.h"

#include "batch/batch_report.h"

#include "device/serial_setting_codes.h"
#include "frame/hex_text.h"
#include "frame/modbus_functions.h"
#include "labels/node_label.h"
#include "link/character_format.h"
#include "link/tcp_address.h"
#include "scan/bus_scan.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QSysInfo>
#include <optional>

namespace {

// The highest rate that --baud and --new-baud accept, before any check against the device's own
// rates.
constexpr int kHighestBaud = 4000000;
// One minute: the cap for --timeout and --quiet.
constexpr int kLongestTimeoutMs = 60000;

// For example, refused("id", "FF", text) gives "--id FF refused: text".
QString refused(const QString& option, const QString& value, const QString& accepts) {
    return QStringLiteral("--%1 %2 refused: %3").arg(option, value, accepts);
}

std::optional<int> wholeNumber(const QString& text, int low, int high) {
    // At most nine digits, so toInt cannot overflow an int (999999999 at most). Signs, spaces and
    // empty text are refused before the range check: "0100" gives 100, while "-5" gives nothing.
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,9}$"));
    if (!kDigits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// The option's value as a whole number from `low` to `high` into `into`, when it is given; the
// refusal naming the option and what it `accepts` otherwise, or an empty text.
QString readWholeNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int low,
                        int high, const QString& accepts, int& into) {
    // An unset option leaves `into` at its default.
    if (!parser.isSet(option))
        return {};
    const auto value = wholeNumber(parser.value(option), low, high);
    if (!value)
        return refused(option.names().constFirst(), parser.value(option), accepts);
    into = *value;
    return {};
}

std::optional<Command> commandNamed(const QString& name) {
    // "job" maps to JobStatus; its "status" word is checked in readCommand.
    if (name == u"identify")
        return Command::Identify;
    if (name == u"read-config")
        return Command::ReadConfig;
    if (name == u"write-config")
        return Command::WriteConfig;
    if (name == u"scan")
        return Command::Scan;
    if (name == u"provision")
        return Command::Provision;
    if (name == u"job")
        return Command::JobStatus;
    if (name == u"set-line")
        return Command::SetLine;
    if (name == u"read")
        return Command::ReadRegisters;
    if (name == u"write")
        return Command::WriteRegisters;
    return std::nullopt;
}

// Qt's words, as a line of ours: "Unknown option 'x'." gives "unknown option 'x'".
QString parserError(QString text) {
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// Every option the tool knows, plus the register options. The parser must hold each of them before
// parse, or parse refuses it as unknown; an option given no value name is a switch.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption port{QStringLiteral("port"), {}, QStringLiteral("P")};
    QCommandLineOption baud{QStringLiteral("baud"), {}, QStringLiteral("N")};
    QCommandLineOption format{QStringLiteral("format"), {}, QStringLiteral("F")};
    QCommandLineOption id{QStringLiteral("id"), {}, QStringLiteral("HEX")};
    QCommandLineOption timeout{QStringLiteral("timeout"), {}, QStringLiteral("MS")};
    QCommandLineOption quiet{QStringLiteral("quiet"), {}, QStringLiteral("MS")};
    QCommandLineOption json{QStringLiteral("json")};
    QCommandLineOption showKeys{QStringLiteral("show-keys")};
    QCommandLineOption verbose{QStringLiteral("verbose")};
    QCommandLineOption ids{QStringLiteral("ids"), {}, QStringLiteral("RANGE")};
    QCommandLineOption bauds{QStringLiteral("bauds"), {}, QStringLiteral("LIST")};
    QCommandLineOption formats{QStringLiteral("formats"), {}, QStringLiteral("LIST")};
    QCommandLineOption first{QStringLiteral("first")};
    QCommandLineOption csv{QStringLiteral("csv"), {}, QStringLiteral("FILE")};
    QCommandLineOption report{QStringLiteral("report"), {}, QStringLiteral("FILE")};
    QCommandLineOption job{QStringLiteral("job"), {}, QStringLiteral("URL")};
    QCommandLineOption station{QStringLiteral("station"), {}, QStringLiteral("NAME")};
    QCommandLineOption claimLapse{QStringLiteral("claim-lapse"), {}, QStringLiteral("S")};
    QCommandLineOption force{QStringLiteral("force")};
    QCommandLineOption identity{QStringLiteral("identity")};
    QCommandLineOption row{QStringLiteral("row"), {}, QStringLiteral("N")};
    QCommandLineOption config{QStringLiteral("config"), {}, QStringLiteral("FILE")};
    QCommandLineOption exportFile{QStringLiteral("export"), {}, QStringLiteral("FILE")};
    QCommandLineOption labels{QStringLiteral("labels"), {}, QStringLiteral("DIR")};
    QCommandLineOption profileId{QStringLiteral("profile-id"), {}, QStringLiteral("HEX")};
    QCommandLineOption newId{QStringLiteral("new-id"), {}, QStringLiteral("HEX")};
    QCommandLineOption newBaud{QStringLiteral("new-baud"), {}, QStringLiteral("N")};
    QCommandLineOption newFormat{QStringLiteral("new-format"), {}, QStringLiteral("F")};
    QCommandLineOption dpi{QStringLiteral("dpi"), {}, QStringLiteral("N")};
    QCommandLineOption help{QStringLiteral("help")};
    QCommandLineOption version{QStringLiteral("version")};

    RegisterOptions registerOptions;

    Parser() {
        parser.addOptions({quiet,      port,    baud,      format,     id,       timeout, json,
                           showKeys,   verbose, ids,       bauds,      formats,  first,   csv,
                           report,     job,     station,   claimLapse, force,    row,     config,
                           exportFile, labels,  profileId, dpi,        identity, newId,   newBaud,
                           newFormat,  help,    version});
        parser.addOptions(registerOptions.all());
    }
};

// A device ID as the window takes one: one or two hex digits, 01 to F7.
std::optional<quint8> deviceId(const QString& text) {
    // Three or more characters are refused before conversion, as the window's ID box does.
    const auto id = text.size() <= 2 ? hex_text::requestByte(text) : std::nullopt;
    if (!id || !modbus::isUnitId(*id))
        return std::nullopt;
    return id;
}

const QString kDeviceIdAccepted = QStringLiteral("a device ID in hex, 01 to F7");

// A list of `all` or of items from `known`, comma-separated; nothing when an item is unknown.
std::optional<QStringList> listOf(const QString& text, const QStringList& known) {
    // Items are trimmed and upper-cased before lookup, and kept in the order given, each once.
    // With known {"9600","19200"}: "ALL" gives both, " 19200,9600,19200" gives 19200,9600, and
    // "9600,x" gives nothing.
    if (text.compare(u"all", Qt::CaseInsensitive) == 0)
        return known;
    QStringList items;
    for (const QString& item : text.split(u',')) {
        const qsizetype at = known.indexOf(item.trimmed().toUpper());
        if (at < 0)
            return std::nullopt;
        if (!items.contains(known[at]))
            items << known[at];
    }
    return items;
}

QString readScanValues(const Parser& p, CliOptions& o) {
    const QCommandLineParser& parser = p.parser;
    if (parser.isSet(p.ids)) {
        const QString text = parser.value(p.ids);
        // "2A" has one end, so first and last are both 2A, and "01-F7" has two. "01-10-20" is
        // refused for its three ends, and "10-01" because first > last.
        const QStringList ends = text.split(u'-');
        const auto first = deviceId(ends.first());
        const auto last = deviceId(ends.last());
        if (ends.size() > 2 || !first || !last || *first > *last)
            return refused(QStringLiteral("ids"), text,
                           QStringLiteral("a hex ID or range within 01-F7, as in 01-F7 or 2A"));
        o.firstId = *first;
        o.lastId = *last;
    }
    QStringList allBauds;
    for (int baud : kScanBauds)
        allBauds << QString::number(baud);
    // An absent or empty --bauds means every scan rate.
    const auto bauds = listOf(
        parser.value(p.bauds).isEmpty() ? QStringLiteral("all") : parser.value(p.bauds), allBauds);
    if (!bauds)
        return refused(
            QStringLiteral("bauds"), parser.value(p.bauds),
            QStringLiteral("all, or some of %1, comma-separated").arg(allBauds.join(u',')));
    // Cleared so the default list does not mix with the chosen rates.
    o.bauds.clear();
    for (const QString& baud : *bauds)
        o.bauds << baud.toInt();
    // Without --formats, o.formats keeps its default.
    if (parser.isSet(p.formats)) {
        const auto formats = listOf(parser.value(p.formats), kScanFormats);
        if (!formats)
            return refused(
                QStringLiteral("formats"), parser.value(p.formats),
                QStringLiteral("all, or some of %1, comma-separated").arg(kScanFormats.join(u',')));
        o.formats = *formats;
    }
    o.first = parser.isSet(p.first);
    return {};
}

QString readProvisionValues(const Parser& p, CliOptions& o) {
    const QCommandLineParser& parser = p.parser;
    // These values are read whatever the command is, and checked only in readCommand, for
    // provision and job.
    o.csv = parser.value(p.csv);
    o.job = parser.value(p.job);
    // Without --report, the report path comes from --csv, even when --csv is empty.
    o.report = parser.isSet(p.report) ? parser.value(p.report) : defaultReportPath(o.csv);
    o.station =
        parser.isSet(p.station) ? parser.value(p.station).trimmed() : QSysInfo::machineHostName();
    if (o.station.isEmpty())
        return refused(QStringLiteral("station"), parser.value(p.station),
                       QStringLiteral("a name for this bench, as in bench-1"));
    if (QString why =
            readWholeNumber(parser, p.claimLapse, 1, 24 * 60 * 60,
                            QStringLiteral("a whole number of seconds, 1 to 86400"), o.claimLapseS);
        !why.isEmpty())
        return why;
    o.force = parser.isSet(p.force);
    o.config = parser.value(p.config);
    o.exportFile = parser.value(p.exportFile);
    o.labelsFolder = parser.value(p.labels);
    if (QString why =
            readWholeNumber(parser, p.row, 1, 999999999,
                            QStringLiteral("a row number, the first data row being 1"), o.row);
        !why.isEmpty())
        return why;
    if (parser.isSet(p.profileId)) {
        const QString text = parser.value(p.profileId);
        if (!node_label::isProfileId(text))
            return refused(QStringLiteral("profile-id"), text,
                           QStringLiteral("8 hex digits, as in 00000000"));
        o.profileId = text.toUpper();
    }
    // --dpi is read last; its refusal, or empty text, is this function's result.
    return readWholeNumber(parser, p.dpi, node_label::kLowestDpi, node_label::kHighestDpi,
                           QStringLiteral("the label printer's dots per inch, a whole number "
                                          "from %1 to %2")
                               .arg(node_label::kLowestDpi)
                               .arg(node_label::kHighestDpi),
                           o.labelDpi);
}

QString readSetLineValues(const Parser& p, CliOptions& o) {
    const QCommandLineParser& parser = p.parser;
    if (parser.isSet(p.newId)) {
        const QString text = parser.value(p.newId);
        o.newId = deviceId(text);
        if (!o.newId)
            return refused(QStringLiteral("new-id"), text, kDeviceIdAccepted);
    }
    if (parser.isSet(p.newBaud)) {
        const QString text = parser.value(p.newBaud);
        // Two checks: a whole number up to kHighestBaud, then a rate the device has a code for.
        // The refusal lists those rates.
        const auto baud = wholeNumber(text, 1, kHighestBaud);
        if (!baud || !serial_setting_codes::baudCode(*baud)) {
            QStringList rates;
            for (int rate : serial_setting_codes::baudRates())
                rates << QString::number(rate);
            return refused(QStringLiteral("new-baud"), text,
                           QStringLiteral("a rate the device can be set to: %1")
                               .arg(rates.join(QStringLiteral(", "))));
        }
        o.newBaud = *baud;
    }
    if (parser.isSet(p.newFormat)) {
        const QString text = parser.value(p.newFormat);
        const auto format = parseCharacterFormat(text);
        // The text must parse as a format and also have device codes.
        if (!format || !serial_setting_codes::formatCodes(*format))
            return refused(QStringLiteral("new-format"), text,
                           QStringLiteral("a format the device can be set to, 8 data bits: %1")
                               .arg(serial_setting_codes::settableFormats().join(u", ")));
        o.newFormat = format->text();
    }
    return {};
}

// set-line's options together: the writes that they ask for must leave the device where it can
// be reached again.
QString checkSetLine(const CliOptions& o) {
    // At least one change is required.
    if (!o.newId && !o.newBaud && !o.newFormat)
        return QStringLiteral("set-line needs --new-id HEX, --new-baud N or --new-format F");
    const bool overTcp = isTcpName(o.port);
    // Over TCP only the ID may change.
    if (overTcp && (o.newBaud || o.newFormat))
        return QStringLiteral("--new-baud and --new-format need a serial port: over TCP the "
                              "gateway sets the line and would not follow the device (give "
                              "--new-id alone)");
    // The new ID goes in one register with the baud rate's code: without --new-baud the
    // device keeps the rate it is at.
    if (o.newId && !o.newBaud) {
        // On a serial port, --baud 9600 --new-id 05 writes 9600's code with ID 05, so the device
        // stays at 9600. If the --baud rate has no code, the ID cannot be written with it.
        if (overTcp && !o.baudGiven)
            return QStringLiteral("set-line --new-id over TCP needs --baud, the rate the device "
                                  "is at behind the gateway: its ID is written together with it");
        // Without --baud on a serial port, o.baud holds its default, which must also be a settable
        // rate.
        if (!serial_setting_codes::baudCode(o.baud))
            return QStringLiteral("--baud %1 is no rate the device can be set to, and --new-id "
                                  "keeps it: give --new-baud")
                .arg(o.baud);
    }
    return {};
}

// Whether the command needs a port: provision with --export or --labels only reads the job,
// and job status talks to no device.
bool portNeeded(const Parser& p) {
    const QStringList positional = p.parser.positionalArguments();
    // An empty command line gives an empty command, which is treated as needing a port.
    const QString command = positional.value(0);
    if (command == u"job")
        return false;
    return command != u"provision" || !(p.parser.isSet(p.exportFile) || p.parser.isSet(p.labels));
}

// The option values into `o`; the refusal that names the first bad one, or an empty text.
QString readValues(const Parser& p, CliOptions& o) {
    const QCommandLineParser& parser = p.parser;
    o.port = parser.value(p.port).trimmed();
    if (o.port.isEmpty() && portNeeded(p))
        return QStringLiteral("--port is missing: name a serial device, COMn, tcp://HOST:PORT "
                              "or modbus-tcp://HOST[:PORT]");
    // Only TCP names are parsed here; a serial name is taken as given.
    if (QString why; isTcpName(o.port) && !parseTcpAddress(o.port, &why))
        return refused(QStringLiteral("port"), o.port, why);
    if (QString why = readWholeNumber(
            parser, p.baud, 1, kHighestBaud,
            QStringLiteral("a whole number of bits a second, 1 to %1").arg(kHighestBaud), o.baud);
        !why.isEmpty())
        return why;
    if (parser.isSet(p.format)) {
        const QString text = parser.value(p.format);
        if (!parseCharacterFormat(text))
            return refused(QStringLiteral("format"), text,
                           QStringLiteral("data bits 5-8, parity N, E or O, stop bits 1 or 2, "
                                          "as in 8N1"));
        o.format = text.toUpper();
    }
    // Kept apart from o.baud, so checkSetLine can tell a chosen rate from the default.
    o.baudGiven = parser.isSet(p.baud);
    if (parser.isSet(p.id)) {
        const QString text = parser.value(p.id);
        const auto id = deviceId(text);
        if (!id)
            return refused(QStringLiteral("id"), text, kDeviceIdAccepted);
        o.deviceId = *id;
    }
    // Filled twice: "1 to 60000" for --timeout, and "0 to 60000" for --quiet, which may be zero.
    const QString milliseconds = QStringLiteral("a whole number of milliseconds, %1 to %2");
    if (QString why = readWholeNumber(parser, p.timeout, 1, kLongestTimeoutMs,
                                      milliseconds.arg(1).arg(kLongestTimeoutMs), o.timeoutMs);
        !why.isEmpty())
        return why;
    o.timeoutGiven = parser.isSet(p.timeout);
    if (QString why = readWholeNumber(parser, p.quiet, 0, kLongestTimeoutMs,
                                      milliseconds.arg(0).arg(kLongestTimeoutMs), o.quietMs);
        !why.isEmpty())
        return why;
    o.json = parser.isSet(p.json);
    o.identity = parser.isSet(p.identity);
    o.showKeys = parser.isSet(p.showKeys);
    o.verbose = parser.isSet(p.verbose);
    // Provision values are checked before set-line and scan values; the first refusal stops the
    // rest.
    if (const QString refusal = readProvisionValues(p, o); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = readSetLineValues(p, o); !refusal.isEmpty())
        return refusal;
    return readScanValues(p, o);
}

QString readCommand(const Parser& p, CliOptions& o) {
    const QStringList positional = p.parser.positionalArguments();
    if (positional.isEmpty())
        return QStringLiteral("no command: give identify, read-config, write-config FILE, "
                              "set-line, scan, provision, job status, read or write");
    const auto command = commandNamed(positional.first());
    if (!command)
        return QStringLiteral(
                   "unknown command %1: give identify, read-config, "
                   "write-config FILE, set-line, scan, provision, job status, read or write")
            .arg(positional.first());
    o.command = *command;
    // read and write hand the remaining positionals to the register options, whose refusal or
    // empty text is returned; the counts below do not apply to them.
    if (o.command == Command::ReadRegisters || o.command == Command::WriteRegisters)
        return p.registerOptions.read(p.parser, o.command == Command::WriteRegisters,
                                      positional.mid(1), o.json, o.registers);
    // The count includes the command word: write-config FILE and job status take two, every other
    // command one.
    const qsizetype wanted =
        o.command == Command::WriteConfig || o.command == Command::JobStatus ? 2 : 1;
    if (o.command == Command::JobStatus) {
        if (positional.value(1) != u"status")
            return QStringLiteral("job needs status: tarvex-cli job status (--csv FILE | --job "
                                  "URL) [--json]");
        if (o.csv.isEmpty() && o.job.isEmpty())
            return QStringLiteral("job status needs --csv FILE (its job beside it) or --job URL");
    }
    // Only write-config can be short here: job status with fewer than two positionals already
    // failed the "status" check.
    if (positional.size() < wanted)
        return QStringLiteral("write-config needs FILE, the JSON that read-config --json prints");
    // For example, "identify extra" gives "unexpected argument extra".
    if (positional.size() > wanted)
        return QStringLiteral("unexpected argument %1").arg(positional.at(wanted));
    if (o.command == Command::WriteConfig)
        o.file = positional.at(1);
    if (o.command == Command::SetLine)
        return checkSetLine(o);
    if (o.command == Command::Provision) {
        if (o.csv.isEmpty())
            return QStringLiteral("provision needs --csv FILE, the network server's import sheet");
        // o.row, when --row sets it, is at least 1.
        if (o.regenerateOnly() && o.row > 0)
            return QStringLiteral("--row programs a node, --export and --labels only make files "
                                  "from the report: give them in separate runs");
    }
    return {};
}

} // namespace

QString CliOptions::lineSettings() const {
    // If the text does not parse, the default CharacterFormat is used; a format given on the
    // command line was already checked in readValues.
    return settingsText(baud, parseCharacterFormat(format).value_or(CharacterFormat{}));
}

ParsedArguments parseArguments(const QStringList& arguments) {
    Parser p;
    ParsedArguments parsed;
    // parse fails on, for example, an unknown option or a missing value.
    if (!p.parser.parse(arguments)) {
        parsed.refusal = parserError(p.parser.errorText());
        // "-2" reads as an option: a negative value to write goes after "--".
        static const QRegularExpression kNegative(QStringLiteral("^-[0-9.]"));
        if (!arguments.filter(kNegative).isEmpty())
            parsed.refusal += QStringLiteral(": put -- before a negative value, as in write "
                                             "--function 6 --address 1 --type int16 -- -2");
        return parsed;
    }
    // Help and version come before any value check, so a bad option does not block them.
    if (p.parser.isSet(p.help)) {
        parsed.kind = ParsedArguments::Kind::Help;
        return parsed;
    }
    if (p.parser.isSet(p.version)) {
        parsed.kind = ParsedArguments::Kind::Version;
        return parsed;
    }
    // readCommand runs only after readValues succeeds, because it relies on the csv, job, row,
    // port and baud values already read.
    parsed.refusal = readValues(p, parsed.options);
    if (parsed.refusal.isEmpty())
        parsed.refusal = readCommand(p, parsed.options);
    if (parsed.refusal.isEmpty())
        parsed.kind = ParsedArguments::Kind::Run;
    return parsed;
}
