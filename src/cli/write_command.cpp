/*
 * Runs write-config. The JSON file is read and parsed, then masked fields are dropped, and so are
 * the node's identity credentials unless --identity is given; each dropped field is recorded as
 * Skipped and reported on standard error. The port is opened only after all of this, and the
 * configuration is handed to ConfigurationWriter, whose result picks the exit status. printWritten
 * lists the verified and skipped fields as aligned lines or as a JSON summary. Nothing is sent
 * when the file cannot be read or parsed, or holds no settings once the skipped fields are gone.
 */
#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "cli/difference_text.h"
#include "cli/input_file.h"
#include "device/config_blocks.h"
#include "device/configuration_json.h"
#include "device/configuration_writer.h"
#include "device/json_text.h"
#include "device/settings_blocks.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// True when any credential is present or the node or bridge block is not empty. It is checked
// after skipping, so a file holding only identity fields counts as empty.
bool holdsSettings(const DeviceConfiguration& configuration) {
    const auto& credentials = configuration.credentials;
    return std::any_of(credentials.begin(), credentials.end(),
                       [](const auto& value) { return value.has_value(); }) ||
           !settings_blocks::isEmpty(configuration.node) ||
           !settings_blocks::isEmpty(configuration.bridge);
}

// A field of the file that was not written, and why.
struct Skipped {
    QString field;
    QString why;
};

// The fields written that read back the same, those skipped, and with --json those that read
// back otherwise (their lines go to standard error).
void printWritten(const QStringList& verified, const QList<Skipped>& skipped,
                  const QStringList& differing, bool json) {
    // The JSON summary keeps the skipped field names but not their reasons, and it gets "differs"
    // only when some field differs.
    if (json) {
        QStringList fields;
        for (const Skipped& s : skipped)
            fields << s.field;
        QJsonObject summary{{QStringLiteral("written"), QJsonArray::fromStringList(verified)},
                            {QStringLiteral("skipped"), QJsonArray::fromStringList(fields)}};
        if (!differing.isEmpty())
            summary.insert(QStringLiteral("differs"), QJsonArray::fromStringList(differing));
        console::printOut(
            json_text::indented(summary, {QStringLiteral("written"), QStringLiteral("skipped"),
                                          QStringLiteral("differs")}));
        return;
    }
    // Differing fields are not listed here; the caller prints their lines on standard error.
    QList<config_text::Line> lines;
    for (const QString& field : verified)
        lines.append({field, QStringLiteral("written, reads back the same")});
    for (const Skipped& s : skipped)
        lines.append({s.field, QStringLiteral("skipped, ") + s.why});
    console::printOut(config_text::aligned(lines));
}

// devEui and devAddr make a node itself: a file read from one node must not give another its
// identity, or two nodes would join the network as one.
void skipIdentity(DeviceConfiguration& configuration, QList<Skipped>& skipped) {
    // Credential slots 0 and 5 are the two identity fields. Their names come from
    // config_blocks::kCredentials, giving "lorawan.NAME", and only slots that hold a value are
    // recorded.
    for (std::size_t i : {std::size_t(0), std::size_t(5)}) {
        if (!configuration.credentials[i])
            continue;
        configuration.credentials[i].reset();
        skipped.append(
            {QStringLiteral("lorawan.") + QLatin1String(config_blocks::kCredentials[i].name),
             QStringLiteral("the node's own identity (give --identity to write it)")});
    }
}

// write-config: the whole file checked first, then written and read back.
class WriteRun : public CommandRun {
public:
    explicit WriteRun(const CliOptions& options)
        : CommandRun(options), connection_(options_),
          writer_(connection_.link(), options_.deviceId) {}

    void start() override {
        // Everything in the file is checked before a byte is sent.
        const auto text = readInputFile(options_.file);
        // An unreadable file exits as BadInput with no further message here.
        if (!text)
            return emit done(ExitStatus::BadInput);
        const auto parsed = configuration_json::fromJson(*text);
        if (const auto* refusal = std::get_if<QString>(&parsed)) {
            console::printError(QStringLiteral("%1: %2").arg(options_.file, *refusal));
            return emit done(ExitStatus::BadInput);
        }
        const auto& [configuration, maskedKeys] = std::get<configuration_json::Parsed>(parsed);
        // Kept in a member because the write starts later, from the open callback, after this
        // local has gone.
        configuration_ = configuration;
        for (const QString& field : maskedKeys) {
            console::printError(QStringLiteral("%1 is masked (only *) in %2; not written")
                                    .arg(field, options_.file));
            skipped_.append({field, QStringLiteral("masked in the file")});
        }
        if (!options_.identity) {
            // Marks where skipIdentity's entries begin, so only those entries get the identity
            // message.
            const qsizetype before = skipped_.size();
            skipIdentity(configuration_, skipped_);
            for (qsizetype i = before; i < skipped_.size(); ++i)
                console::printError(QStringLiteral("%1 in %2 is a node's own identity; not "
                                                   "written (give --identity to write it)")
                                        .arg(skipped_[i].field, options_.file));
        }
        if (!holdsSettings(configuration_)) {
            console::printError(QStringLiteral("%1 holds no settings to write").arg(options_.file));
            // A file with nothing to write ends as Done, not as an error.
            return emit done(ExitStatus::Done);
        }
        // The write starts only once the connection has opened.
        connection_.open([this] { writer_.write(configuration_, [this](auto r) { written(r); }); },
                         [this] { emit done(ExitStatus::PortFailed); });
    }

private:
    void written(ConfigurationWriter::Result result) {
        switch (result) {
        case ConfigurationWriter::Result::Done:
            printWritten(writer_.verified(), skipped_, {}, options_.json);
            return emit done(ExitStatus::Done);
        case ConfigurationWriter::Result::Refused:
            console::printError(QStringLiteral("%1: %2").arg(options_.file, writer_.refusal()));
            return emit done(ExitStatus::BadInput);
        case ConfigurationWriter::Result::Failed:
            // failure() is dereferenced unchecked, so the writer must set it whenever it reports
            // Failed.
            return emit done(connection_.fail(*writer_.failure()));
        case ConfigurationWriter::Result::Differs:
            break;
        }
        // What the device now holds as the file says stays known, the differences aside.
        QStringList differing;
        // The verified fields are still printed, and the exit status shows that the read-back
        // differed.
        for (const JsonDifference& difference : writer_.differences())
            differing << difference.field;
        printWritten(writer_.verified(), skipped_, differing, options_.json);
        for (const JsonDifference& difference : writer_.differences())
            console::printError(differenceLine(difference, options_.showKeys));
        emit done(ExitStatus::ReadBackDiffers);
    }

    DeviceConnection connection_;
    ConfigurationWriter writer_;
    DeviceConfiguration configuration_;
    QList<Skipped> skipped_;
};

} // namespace

std::unique_ptr<CommandRun> writeConfigCommand(const CliOptions& options) {
    return std::make_unique<WriteRun>(options);
}
