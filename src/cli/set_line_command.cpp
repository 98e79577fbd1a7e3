#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "device/config_decoders.h"
#include "device/configuration_reader.h"
#include "device/device_requests.h"
#include "device/json_text.h"
#include "device/serial_setting_codes.h"
#include "frame/hex_text.h"
#include "link/tcp_address.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace {

// Where the device answers: its ID and the line's baud rate and character format.
struct Whereabouts {
    quint8 id = 0;
    int baud = 0;
    QString format;

    QString settings() const {
        return settingsText(baud, parseCharacterFormat(format).value_or(CharacterFormat{}));
    }
    QString line() const { return QStringLiteral("%1 %2").arg(baud).arg(format); }
};

// One settings write, and where the device answers once it has taken it.
struct Move {
    Request request;
    Whereabouts after;
};

// "Setup Baudrate" when the ID or the rate changes, then "Setup Configure" when the format does:
// the window's two buttons, each sent where the write before it left the device.
QList<Move> movesFor(const CliOptions& o) {
    Whereabouts at{o.deviceId, o.baud, o.format};
    QList<Move> moves;
    if (o.newId || o.newBaud) {
        Whereabouts after = at;
        after.id = o.newId.value_or(at.id);
        after.baud = o.newBaud.value_or(at.baud);
        const quint8 baudCode = *serial_setting_codes::baudCode(after.baud);
        moves.append({device_requests::setupBaudrate(at.id, after.id, baudCode), after});
        at = after;
    }
    if (o.newFormat) {
        const auto codes = *serial_setting_codes::formatCodes(*parseCharacterFormat(*o.newFormat));
        Whereabouts after = at;
        after.format = *o.newFormat;
        moves.append({device_requests::setupConfigure(at.id, codes.stop, codes.format), after});
    }
    return moves;
}

// set-line: the device's new ID, baud rate and format written, each where the device is, then
// the device asked where it now should be.
class SetLineRun : public CommandRun {
public:
    explicit SetLineRun(const CliOptions& options)
        : CommandRun(options), overTcp_(isTcpName(options_.port)), connection_(options_),
          moves_(movesFor(options_)), at_{options_.deviceId, options_.baud, options_.format},
          before_(at_) {}

    void start() override {
        connection_.open([this] { nextMove(); }, [this] { emit done(ExitStatus::PortFailed); });
    }

private:
    void nextMove() {
        if (moves_.isEmpty())
            return check();
        const Move move = moves_.takeFirst();
        whenFinished(connection_.link().ask(move.request), this,
                     [this, move](const Exchange& exchange) { moved(move, exchange); });
    }

    void moved(const Move& move, const Exchange& exchange) {
        if (!exchange.answered()) {
            // A write after the first went where the first left the device.
            const QString context =
                echoed_.isEmpty() ? QString()
                                  : QStringLiteral("asked at %1 after %2 moved the device there")
                                        .arg(at_.line(), echoed_.last());
            return emit done(connection_.fail(exchange, context));
        }
        echoed_ << move.request.name;
        const bool lineMoves = !overTcp_ && move.after.settings() != at_.settings();
        at_ = move.after;
        if (!lineMoves)
            return nextMove();
        // Not from inside the port's own read notification: the port closes and reopens.
        QTimer::singleShot(0, this, [this] {
            connection_.reopenAt(
                at_.settings(), [this] { nextMove(); },
                [this] {
                    // The device has moved all the same: the technician must know where to.
                    console::printError(
                        QStringLiteral("the device already took %1 and now answers as ID %2 at %3, "
                                       "where this port does not follow")
                            .arg(echoed_.join(QStringLiteral(" and ")), hex_text::byteText(at_.id),
                                 at_.line()));
                    emit done(ExitStatus::PortFailed);
                });
        });
    }

    // The device asked where it should now answer, as identify asks it.
    void check() {
        checker_ = std::make_unique<ConfigurationReader>(connection_.link(), at_.id);
        checker_->identity([this](std::optional<DeviceIdentity> identity) {
            if (identity) {
                report(config_decoders::modelName(identity->version));
                return emit done(ExitStatus::Done);
            }
            const QString where =
                overTcp_ ? QStringLiteral("its new ID %1").arg(hex_text::byteText(at_.id))
                         : QStringLiteral("its new settings, ID %1 at %2")
                               .arg(hex_text::byteText(at_.id), at_.line());
            emit done(
                connection_.fail(*checker_->failure(),
                                 QStringLiteral("the device echoed %1 but does not answer at %2")
                                     .arg(echoed_.join(QStringLiteral(" and ")), where)));
        });
    }

    // What was written, and where the device answered afterwards.
    void report(const QString& model) {
        QStringList written;
        QList<config_text::Line> lines;
        const auto wrote = [&](const char* name, const QString& now, const QString& was) {
            written << QLatin1String(name);
            lines.append({QLatin1String(name), QStringLiteral("%1 (was %2)").arg(now, was)});
        };
        if (options_.newId)
            wrote("id", hex_text::byteText(at_.id), hex_text::byteText(before_.id));
        if (options_.newBaud)
            wrote("baud", QString::number(at_.baud), QString::number(before_.baud));
        if (options_.newFormat)
            wrote("format", at_.format, before_.format);
        if (options_.json) {
            QJsonObject summary{{QStringLiteral("written"), QJsonArray::fromStringList(written)},
                                {QStringLiteral("id"), hex_text::byteText(at_.id)},
                                {QStringLiteral("model"), model}};
            // The gateway's line is its own.
            if (!overTcp_) {
                summary.insert(QStringLiteral("baud"), at_.baud);
                summary.insert(QStringLiteral("format"), at_.format);
            }
            console::printOut(json_text::indented(
                summary, {QStringLiteral("written"), QStringLiteral("id"), QStringLiteral("baud"),
                          QStringLiteral("format"), QStringLiteral("model")}));
            return;
        }
        QString where = QStringLiteral("ID ") + hex_text::byteText(at_.id);
        if (!overTcp_)
            where += QStringLiteral(" at ") + at_.line();
        lines.append({QStringLiteral("answers"), QStringLiteral("%1, model %2").arg(where, model)});
        console::printOut(config_text::aligned(lines));
    }

    const bool overTcp_;
    DeviceConnection connection_;
    QList<Move> moves_;
    Whereabouts at_;
    const Whereabouts before_;
    QStringList echoed_; // the names of the writes that the device took
    std::unique_ptr<ConfigurationReader> checker_;
};

} // namespace

std::unique_ptr<CommandRun> setLineCommand(const CliOptions& options) {
    return std::make_unique<SetLineRun>(options);
}
