/*
 * Picks the CommandRun factory for the parsed command; each Command enumerator has its own case,
 * and the caller owns the returned object through the unique_ptr.
 */
#include "cli/command_run.h"

#include "cli/commands.h"

std::unique_ptr<CommandRun> makeCommand(const CliOptions& options) {
    switch (options.command) {
    case Command::Identify:
        return identifyCommand(options);
    case Command::ReadConfig:
        return readConfigCommand(options);
    case Command::WriteConfig:
        return writeConfigCommand(options);
    case Command::Scan:
        return scanCommand(options);
    case Command::Provision:
        return provisionCommand(options);
    case Command::ReadRegisters:
        return readRegistersCommand(options);
    case Command::WriteRegisters:
        return writeRegistersCommand(options);
    case Command::JobStatus:
        return jobStatusCommand(options);
    case Command::SetLine:
        return setLineCommand(options);
    }
    // Every enumerator returns above, so this is reached only when command holds a value outside
    // the enumeration; identify is then run.
    return identifyCommand(options);
}
