#pragma once

#include "cli/cli_options.h"
#include "cli/exit_status.h"

struct DeviceConfiguration;

// The commands; each prints its result or says on standard error why it has none.
ExitStatus identify(const CliOptions& options);
ExitStatus readConfig(const CliOptions& options);
ExitStatus writeConfig(const CliOptions& options);
// Every found device as soon as it is found; done when one was, no answer when none was.
ExitStatus scan(const CliOptions& options);
// One node programmed from the sheet and verified, or the export and labels made from the
// report; AlreadyProgrammed when the node is one the report lists.
ExitStatus provision(const CliOptions& options);

// The configuration as --json or people's lines ask, keys masked unless --show-keys.
void printConfiguration(const DeviceConfiguration& configuration, const CliOptions& options);
