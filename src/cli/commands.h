#pragma once

#include "cli/command_run.h"

#include <memory>

struct DeviceConfiguration;

// The commands; each prints its result or says on standard error why it has none.
std::unique_ptr<CommandRun> identifyCommand(const CliOptions& options);
std::unique_ptr<CommandRun> readConfigCommand(const CliOptions& options);
std::unique_ptr<CommandRun> writeConfigCommand(const CliOptions& options);
// The device's new ID, baud rate and format written, then the device asked there; no answer when
// it does not answer where it should now be.
std::unique_ptr<CommandRun> setLineCommand(const CliOptions& options);
// Every found device as soon as it is found; done when one was, no answer when none was.
std::unique_ptr<CommandRun> scanCommand(const CliOptions& options);
// One node of the job programmed and verified, or the export and labels made from the job;
// AlreadyProgrammed when the node is one the job lists, NothingLeft when no row is left.
std::unique_ptr<CommandRun> provisionCommand(const CliOptions& options);
// The job's counts, and each station's.
std::unique_ptr<CommandRun> jobStatusCommand(const CliOptions& options);

// Any Modbus device's registers or bits: read once or polled, and written with the echo checked.
std::unique_ptr<CommandRun> readRegistersCommand(const CliOptions& options);
std::unique_ptr<CommandRun> writeRegistersCommand(const CliOptions& options);

// The configuration as --json or people's lines ask, keys masked unless --show-keys.
void printConfiguration(const DeviceConfiguration& configuration, const CliOptions& options);
