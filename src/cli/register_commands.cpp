/*
 * Runs the generic read and write commands against any Modbus device. ReadRegistersRun asks once,
 * or with --poll asks repeatedly on a single-shot timer paced from the start of each request. When
 * polling it prints a CSV header before the first sample and a CSV line per sample, and Ctrl+C
 * sets a stop that lets a request in flight finish first. WriteRegistersRun builds its request and
 * the values to report up front, sends one request, and checks the echoed reply before printing.
 */
#include "cli/commands.h"

#include "cli/console.h"
#include "cli/device_connection.h"
#include "cli/interrupt_watch.h"
#include "cli/register_output.h"
#include "modbus/modbus_requests.h"
#include "modbus/register_read.h"
#include "modbus/register_samples.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <variant>

namespace {

using register_values::Type;

// Narrows function, address and count to the widths of their Modbus fields.
RegisterRead readOf(const RegisterAccess& access) {
    return {quint8(access.function), quint16(access.address), quint16(access.count), access.type,
            access.order};
}

// read: one read printed as lines or JSON, or with --poll a CSV line per sample until
// --samples or Ctrl+C, which lets the sample in progress finish.
class ReadRegistersRun : public CommandRun {
public:
    explicit ReadRegistersRun(const CliOptions& options)
        : CommandRun(options), access_(options_.registers), read_(readOf(access_)),
          connection_(options_) {
        next_.setSingleShot(true);
        connect(&next_, &QTimer::timeout, this, [this] { readOnce(); });
        // Ctrl+C is watched only when polling. During a request it only marks the stop, and
        // answered() ends the run once that reply is in.
        if (access_.polls())
            connect(&interrupt_, &InterruptWatch::interrupted, this, [this] {
                stopping_ = true;
                if (!reading_)
                    finish();
            });
    }

    void start() override {
        connection_.open([this] { readOnce(); }, [this] { emit done(ExitStatus::PortFailed); });
    }

private:
    void readOnce() {
        reading_ = true;
        // The poll period is measured from the start of this request, so the wait that follows is
        // the period minus the time the exchange took.
        sinceStart_.start();
        whenFinished(connection_.link().ask(read_.request(options_.deviceId)), this,
                     [this](const Exchange& exchange) { answered(exchange); });
    }

    void answered(const Exchange& exchange) {
        reading_ = false;
        if (!access_.polls())
            return single(exchange);
        // A failed sample keeps the poll going; only a port that has closed ends the run at once.
        // The last failed sample's status stays the result of a run that ends on its sample count,
        // even if later samples answer.
        if (exchange.answered()) {
            sample(read_.values(exchange.reply));
        } else {
            lastFailure_ = connection_.fail(exchange);
            if (!connection_.link().isOpen())
                return emit done(ExitStatus::PortFailed); // the port went away: nothing to poll
        }
        // Failed samples count toward --samples too.
        ++samples_;
        if (stopping_ || (access_.samples > 0 && samples_ >= access_.samples))
            return finish();
        // For example, --poll 1000 with an exchange that took 240 ms waits 760 ms. An exchange
        // that took longer than the period starts the next read at once.
        next_.start(int(std::max<qint64>(0, access_.pollMs - sinceStart_.elapsed())));
    }

    void single(const Exchange& exchange) {
        if (!exchange.answered())
            return emit done(connection_.fail(exchange));
        const QList<register_values::Value> values = read_.values(exchange.reply);
        console::printOut(options_.json ? register_output::json(access_, values)
                                        : register_output::lines(values));
        emit done(ExitStatus::Done);
    }

    void sample(const QList<register_values::Value>& values) {
        // The header comes from the first sample that answered, so a failed first read prints no
        // header.
        if (!headerPrinted_) {
            console::printOut(register_samples::csvHeader(values));
            headerPrinted_ = true;
        }
        console::printOut(register_samples::csvLine(QDateTime::currentDateTime(), values));
    }

    // A stop asked for by Ctrl+C is done; otherwise the last sample's failure, if it had one.
    void finish() {
        next_.stop();
        // Ctrl+C ends with Done even after failed samples.
        emit done(stopping_ ? ExitStatus::Done : lastFailure_);
    }

    const RegisterAccess& access_;
    const RegisterRead read_;
    DeviceConnection connection_;
    InterruptWatch interrupt_;
    QTimer next_;
    QElapsedTimer sinceStart_;
    int samples_ = 0;
    bool reading_ = false;
    bool stopping_ = false;
    bool headerPrinted_ = false;
    ExitStatus lastFailure_ = ExitStatus::Done;
};

// The write request that the options ask for, and the values it writes as they read back.
struct Write {
    Request request;
    QList<register_values::Value> values;
};

// Bits become a single-coil or multi-coil write, and each bit is listed at its own address. For
// example, values 1 0 at address 10 list 10 as 1 and 11 as 0.
Write writeOf(const CliOptions& options) {
    const RegisterAccess& access = options.registers;
    const auto address = quint16(access.address);
    if (access.type == Type::Bits) {
        const QList<bool> bits = std::get<QList<bool>>(register_values::toBits(access.values));
        Write write{access.function == modbus::kWriteCoil
                        ? modbus_requests::writeCoil(options.deviceId, address, bits.first())
                        : modbus_requests::writeCoils(options.deviceId, address, bits),
                    {}};
        for (qsizetype i = 0; i < bits.size(); ++i)
            write.values.append(
                {quint16(address + i), bits[i] ? QStringLiteral("1") : QStringLiteral("0")});
        return write;
    }
    // The values reported are the same registers decoded back, so the printout shows them in the
    // chosen type and word order.
    const QList<quint16> registers = std::get<QList<quint16>>(
        register_values::toRegisters(access.values, access.type, access.order));
    return {access.function == modbus::kWriteRegister
                ? modbus_requests::writeRegister(options.deviceId, address, registers.first())
                : modbus_requests::writeRegisters(options.deviceId, address, registers),
            register_values::fromRegisters(address, registers, access.type, access.order)};
}

// write: the values sent in one request, the device's echo checked, what was written printed.
class WriteRegistersRun : public CommandRun {
public:
    explicit WriteRegistersRun(const CliOptions& options)
        : CommandRun(options), write_(writeOf(options_)), connection_(options_) {}

    void start() override {
        connection_.open([this] { write(); }, [this] { emit done(ExitStatus::PortFailed); });
    }

private:
    void write() {
        whenFinished(connection_.link().ask(write_.request), this,
                     [this](const Exchange& exchange) { answered(exchange); });
    }

    void answered(const Exchange& exchange) {
        if (!exchange.answered())
            return emit done(connection_.fail(exchange));
        // A reply that answered but does not echo the request is printed in hex and treated as a
        // read-back difference.
        if (!modbus_requests::echoes(exchange.request, exchange.reply)) {
            console::printError(QStringLiteral("%1: the device's echo %2 is not what was sent")
                                    .arg(exchange.request.name,
                                         QString::fromLatin1(exchange.reply.toHex(' ').toUpper())));
            return emit done(ExitStatus::ReadBackDiffers);
        }
        console::printOut(options_.json ? register_output::json(options_.registers, write_.values)
                                        : register_output::lines(write_.values));
        emit done(ExitStatus::Done);
    }

    const Write write_;
    DeviceConnection connection_;
};

} // namespace

std::unique_ptr<CommandRun> readRegistersCommand(const CliOptions& options) {
    return std::make_unique<ReadRegistersRun>(options);
}

std::unique_ptr<CommandRun> writeRegistersCommand(const CliOptions& options) {
    return std::make_unique<WriteRegistersRun>(options);
}
