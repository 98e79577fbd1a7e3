#include "cli/commands.h"

#include "cli/config_text.h"
#include "cli/console.h"
#include "cli/device_connection.h"
#include "device/configuration_json.h"
#include "device/configuration_reader.h"

void printConfiguration(const DeviceConfiguration& configuration, const CliOptions& options) {
    using configuration_json::Keys;
    const QJsonObject json =
        configuration_json::toJson(configuration, options.showKeys ? Keys::Shown : Keys::Masked);
    if (options.json)
        console::printOut(configuration_json::toText(json));
    else
        console::printOut(config_text::aligned(config_text::configurationLines(json)));
}

ExitStatus identify(const CliOptions& options) {
    DeviceConnection connection(options);
    if (!connection.open())
        return ExitStatus::PortFailed;
    ConfigurationReader reader(connection.link(), options.deviceId);
    DeviceConfiguration configuration;
    configuration.identity = reader.identity();
    if (!configuration.identity)
        return connection.fail(*reader.failure());
    printConfiguration(configuration, options);
    return ExitStatus::Done;
}

ExitStatus readConfig(const CliOptions& options) {
    DeviceConnection connection(options);
    if (!connection.open())
        return ExitStatus::PortFailed;
    ConfigurationReader reader(connection.link(), options.deviceId);
    const auto configuration = reader.everything();
    if (!configuration)
        return connection.fail(*reader.failure());
    printConfiguration(*configuration, options);
    return ExitStatus::Done;
}
