/*
 * Turns the simulator's command line into DevsimOptions. It declares every option with its help
 * text and lets QCommandLineParser deal with --help, --version and unknown options. It then
 * converts each value and checks its range. Any bad value goes to refuse, which prints one line on
 * standard error and exits with status 2, so every number returned has passed its check. Options
 * that are not given keep the defaults set in their declarations, or those of DevsimOptions and
 * DeviceSettings.
 */
#include "devsim/devsim_options.h"

#include "devsim/node_blocks.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Serves as the upper limit for numbers that only have a lower one; toInt already fails on text
// beyond the int range.
constexpr int kLargest = std::numeric_limits<int>::max();

// Never returns, so number() and its callers go on only with values that passed.
[[noreturn]] void refuse(const QString& why) {
    std::fprintf(stderr, "tarvex-devsim: %s (see --help)\n", qPrintable(why));
    std::exit(2);
}

// The option's value as a number in `base` within [lowest, highest]; refused otherwise.
int number(const QCommandLineParser& parser, const QCommandLineOption& option, int base, int lowest,
           int highest) {
    const QString text = parser.value(option);
    bool ok = false;
    // The base comes from the caller: 16 for IDs, model codes and registers, 10 for counts,
    // milliseconds and ports.
    const int value = text.toInt(&ok, base);
    if (!ok || value < lowest || value > highest)
        refuse(QStringLiteral("--%1 %2: not a number of the range it takes")
                   .arg(option.names().constFirst(), text));
    return value;
}

SimulatedLine lineSettings(const QCommandLineParser& parser, const QCommandLineOption& baud,
                           const QCommandLineOption& format) {
    SimulatedLine line;
    // Any non-negative int passes here, so an unsupported rate such as 1200 gets the message that
    // lists the rates rather than the range message.
    line.baudRate = number(parser, baud, 10, 0, kLargest);
    if (!simulated_line::isDeviceBaudRate(line.baudRate))
        refuse(QStringLiteral("--baud %1: not one of 2400, 4800, 9600, 14400, 19200, 38400, 115200")
                   .arg(line.baudRate));
    // Applies the format text to a line that already holds the baud rate, so the result carries
    // both; nothing comes back for a format it cannot take.
    const auto formatted = simulated_line::withFormat(line, parser.value(format));
    if (!formatted)
        refuse(QStringLiteral("--format %1: not data bits 5..8, parity N, E or O, stop bits 1 or 2")
                   .arg(parser.value(format)));
    return *formatted;
}

} // namespace

DevsimOptions parseOptionsOrExit(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated Modbus RTU field device and LoRaWAN node behind a pseudo-terminal (and, with "
        "--tcp or --modbus-tcp, a TCP port), for trying the configuration window without "
        "hardware.\n"
        "Prints the port's device path as its first line, then \"tcp 127.0.0.1:PORT\" with --tcp "
        "and \"modbus-tcp 127.0.0.1:PORT\" with --modbus-tcp, one line each in that order, then "
        "answers requests until interrupted (Ctrl+C) or terminated.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption id("id",
                                "Device ID the device answers to, in hex from 01 to F7. Requests "
                                "for other IDs are ignored. Default 01.",
                                "hex", "01");
    const QCommandLineOption model("model",
                                   "Model code in the high byte of the version register 0002, in "
                                   "hex. Default 0A; 10 is the multi-device firmware.",
                                   "hex", "0A");
    const QCommandLineOption region("region",
                                    "LoRaWAN region code in the low byte of the version register, "
                                    "0 to 255 (model 10 names regions 0 to 9). Default 5.",
                                    "n", "5");
    const QCommandLineOption delay("delay",
                                   "Wait this many milliseconds before each reply. Requests "
                                   "keep being read meanwhile. Default 0.",
                                   "ms", "0");
    const QCommandLineOption silent("silent",
                                    "Never reply. Requests are still read and writes still take "
                                    "effect, as with a device whose transmit wire is broken.");
    const QCommandLineOption keepSettings(
        "keep-settings", "Echo a write of the settings registers 0000 (ID and baud rate) and 0001 "
                         "(character format) but keep its ID and line settings, as a device that "
                         "does not take them: the master loses it at the new settings.");
    const QCommandLineOption corruptEvery("corrupt-every",
                                          "Spoil the CRC of every n-th reply (counting all "
                                          "replies from 1), so that the master receives a "
                                          "damaged frame.",
                                          "n");
    const QCommandLineOption verbose(
        "verbose", "Print each request (\"<- 01 03 00 02 00 01 25 CA\") and each reply (\"-> "
                   "...\") in hex on standard error, one line each (\"tcp <- ...\" from the TCP "
                   "client, \"modbus-tcp <- ...\" from the Modbus TCP client), the new ID and line "
                   "settings when they change (\"now ID 05, 9600 "
                   "8N1\"), and what a port set otherwise carried (\"line at 9600 8N1 does "
                   "not match 115200 8N1: 8 bytes heard as noise\").");
    const QCommandLineOption link("link",
                                  "Also make a symbolic link at this path to the port, so that a "
                                  "script can name the port in advance. Removed at exit.",
                                  "path");
    const QCommandLineOption baud("baud",
                                  "Baud rate of the device's line: 2400, 4800, 9600, 14400, 19200, "
                                  "38400 or 115200. On its port it answers only when the port is "
                                  "set to its baud rate and format. Default 115200.",
                                  "n", "115200");
    const QCommandLineOption format("format",
                                    "Character format of the device's line: data bits 5..8, "
                                    "parity N, E or O, stop bits 1 or 2. A pseudo-terminal always "
                                    "carries 8 data bits and no even parity, so other formats are "
                                    "heard over --tcp only. Default 8N1.",
                                    "format", "8N1");
    const QCommandLineOption tcp("tcp",
                                 "Also serve the device over TCP on 127.0.0.1:PORT, the same RTU "
                                 "frames with their CRC (no MBAP header), to one client at a time; "
                                 "others wait until it disconnects. The line settings do not "
                                 "apply there. 0 takes a free port. The port stays served too.",
                                 "port");
    const QCommandLineOption modbusTcp(
        "modbus-tcp",
        "Also serve the device over Modbus TCP on 127.0.0.1:PORT (the MBAP header in place of "
        "the address and CRC; the unit id is the device ID), to one client at a time; others "
        "wait until it disconnects. A function 16 write of a whole long block stores it as the "
        "long write does, and a function 03 read of a whole block answers with that block. The "
        "line settings do not apply there, and --corrupt-every spoils no reply (Modbus TCP has "
        "no CRC). 0 takes a free port.",
        "port");
    const QCommandLineOption corruptStore("corrupt-store",
                                          "Store each long write to the block at this register "
                                          "(hex, such as 0210 for appKey or 0244 for the node "
                                          "parameters) with the lowest bit of its first byte "
                                          "flipped. The echo stays right; the read-back differs.",
                                          "hex");
    const QCommandLineOption late("late",
                                  "Answer a read of this register (hex) after MS milliseconds "
                                  "instead, as REG:MS (0003:1100), as a device that answers too "
                                  "late. May be given more than once.",
                                  "reg:ms");
    const QCommandLineOption repeat("repeat",
                                    "Send the reply to a read of this register (hex, such as "
                                    "0230) twice, as a device that repeats itself. May be given "
                                    "more than once.",
                                    "reg");
    // Every option has to be registered before process(), or it would count as unknown.
    parser.addOptions({id, model, region, baud, format, delay, silent, keepSettings, corruptEvery,
                       corruptStore, late, repeat, verbose, link, tcp, modbusTcp});
    // process() prints the help or the version, or names an unknown option, and exits.
    parser.process(arguments);
    // The simulator takes no positional arguments, so any one is refused and only the first is
    // named.
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    DevsimOptions options;
    // Each cast is safe because number() has already held the value within 01..F7, or within
    // 0..255 for the model and region.
    options.device.id = quint8(number(parser, id, 16, 0x01, 0xF7));
    options.device.model = quint8(number(parser, model, 16, 0x00, 0xFF));
    options.device.region = quint8(number(parser, region, 10, 0, 255));
    options.device.line = lineSettings(parser, baud, format);
    options.device.silent = parser.isSet(silent);
    options.device.keepSettings = parser.isSet(keepSettings);
    // Read only when given, because the option has no default, and an empty value would be
    // refused. At least 1 is required, so the DeviceSettings value of 0, which spoils no reply,
    // comes only from leaving the option out.
    if (parser.isSet(corruptEvery))
        options.device.corruptEvery = number(parser, corruptEvery, 10, 1, kLargest);
    if (parser.isSet(corruptStore)) {
        const int address = number(parser, corruptStore, 16, 0x0000, 0xFFFF);
        // A register in range but without a long block, such as 0211, is refused with the list of
        // long registers.
        if (node_blocks::blockLength(quint16(address)) == 0)
            refuse(QStringLiteral("--corrupt-store %1: no long register (0200, 0208, 0210, 0220, "
                                  "0230, 0240, 0244, 0248)")
                       .arg(parser.value(corruptStore)));
        options.device.corruptStore = quint16(address);
    }
    // The default of "0" means no wait.
    options.delay = std::chrono::milliseconds(number(parser, delay, 10, 0, kLargest));
    for (const QString& text : parser.values(late)) {
        // "0003:1100" splits into "0003" and "1100", giving register 3 and 1100 ms.
        const QStringList parts = text.split(u':');
        bool addressOk = false;
        bool msOk = false;
        // A missing part reads as an empty string, so its conversion fails instead of indexing
        // past the list.
        const uint address = parts.value(0).toUInt(&addressOk, 16);
        const int ms = parts.value(1).toInt(&msOk);
        // The size check refuses both "0003" alone and text with a second colon; the other checks
        // refuse a register above FFFF and negative milliseconds.
        if (parts.size() != 2 || !addressOk || address > 0xFFFF || !msOk || ms < 0)
            refuse(QStringLiteral("--late %1: not REG:MS, a hex register and milliseconds, as in "
                                  "0003:1100")
                       .arg(text));
        // Keyed by register, so a second --late for the same register replaces the first.
        options.lateRegisters[quint16(address)] = std::chrono::milliseconds(ms);
    }
    for (const QString& text : parser.values(repeat)) {
        bool ok = false;
        const uint address = text.toUInt(&ok, 16);
        if (!ok || address > 0xFFFF)
            refuse(QStringLiteral("--repeat %1: not a hex register, as in 0230").arg(text));
        // A set, so repeating the same register gives no second entry.
        options.repeatedRegisters.insert(quint16(address));
    }
    options.verbose = parser.isSet(verbose);
    // Without --link and without a default, the value is empty, which stands for no link.
    options.link = parser.value(link);
    if (parser.isSet(tcp))
        options.tcp = quint16(number(parser, tcp, 10, 0, 0xFFFF));
    if (parser.isSet(modbusTcp))
        options.modbusTcp = quint16(number(parser, modbusTcp, 10, 0, 0xFFFF));
    return options;
}
