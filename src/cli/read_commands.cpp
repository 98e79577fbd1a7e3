/*
 * Runs identify and read-config through one class. Both open the port, then read either everything
 * or only the identity. The result is printed by printConfiguration as aligned text or JSON, with
 * keys masked unless they are to be shown.
 */
#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "device/configuration_json.h"
#include "device/configuration_reader.h"

// Both forms are built from the same JSON object, so text and JSON show the same fields with the
// same masking.
void printConfiguration(const DeviceConfiguration& configuration, const CliOptions& options) {
    using configuration_json::Keys;
    const QJsonObject json =
        configuration_json::toJson(configuration, options.showKeys ? Keys::Shown : Keys::Masked);
    if (options.json)
        console::printOut(configuration_json::toText(json));
    else
        console::printOut(config_text::aligned(config_text::configurationLines(json)));
}

namespace {

// identify and read-config: open the port, read, print.
class ReadRun : public CommandRun {
public:
    ReadRun(const CliOptions& options, bool everything)
        : CommandRun(options), everything_(everything), connection_(options_),
          reader_(connection_.link(), options_.deviceId) {}

    void start() override {
        connection_.open([this] { read(); }, [this] { emit done(ExitStatus::PortFailed); });
    }

private:
    // print is shared by both paths. An empty configuration means the reader failed, and the
    // reader's failure then decides the exit status through DeviceConnection::fail.
    void read() {
        const auto print = [this](std::optional<DeviceConfiguration> configuration) {
            if (!configuration)
                return emit done(connection_.fail(*reader_.failure()));
            printConfiguration(*configuration, options_);
            emit done(ExitStatus::Done);
        };
        if (everything_)
            return reader_.everything(print);
        // identify wraps the identity in an otherwise empty configuration, so it prints the same
        // way read-config does.
        reader_.identity([print](std::optional<DeviceIdentity> identity) {
            if (!identity)
                return print(std::nullopt);
            DeviceConfiguration configuration;
            configuration.identity = identity;
            print(configuration);
        });
    }

    const bool everything_;
    DeviceConnection connection_;
    ConfigurationReader reader_;
};

} // namespace

std::unique_ptr<CommandRun> identifyCommand(const CliOptions& options) {
    return std::make_unique<ReadRun>(options, false);
}

std::unique_ptr<CommandRun> readConfigCommand(const CliOptions& options) {
    return std::make_unique<ReadRun>(options, true);
}
