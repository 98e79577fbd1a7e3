#include "app_info.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/usage_text.h"

#include <QCoreApplication>

namespace {

ExitStatus run(const CliOptions& options) {
    switch (options.command) {
    case Command::Identify:
        return identify(options);
    case Command::ReadConfig:
        return readConfig(options);
    case Command::WriteConfig:
        return writeConfig(options);
    case Command::Scan:
        return scan(options);
    }
    return ExitStatus::BadInput;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(app_info::kVersion));
    const ParsedArguments parsed = parseArguments(QCoreApplication::arguments());
    switch (parsed.kind) {
    case ParsedArguments::Kind::Help:
        console::printOut(usageText());
        return exitCode(ExitStatus::Done);
    case ParsedArguments::Kind::Version:
        console::printOut(
            QStringLiteral("tarvex-cli %1\n").arg(QString::fromLatin1(app_info::kVersion)));
        return exitCode(ExitStatus::Done);
    case ParsedArguments::Kind::Refused:
        console::printError(parsed.refusal + QStringLiteral(" (see --help)"));
        return exitCode(ExitStatus::BadInput);
    case ParsedArguments::Kind::Run:
        break;
    }
    return exitCode(run(parsed.options));
}
