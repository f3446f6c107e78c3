#pragma once

#include "CommandLine.h"

namespace quorvel::host::cli
{
// Each returns the process exit code.
int runInfo (const CommandLine& args);
int runRender (const CommandLine& args);
int runGui (const CommandLine& args);
int runBench (const CommandLine& args);
} // namespace quorvel::host::cli
