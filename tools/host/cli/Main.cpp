/*
 * Entry point of qvhost. It parses the arguments with four value-less flags and prints usage when
 * --help is given or the command or plug-in path is missing. Otherwise it dispatches to the
 * matching run function, whose return value becomes the exit code.
 */
#include "Commands.h"

#include <cstdio>
#include <string>

namespace
{
void printUsage()
{
    // puts writes to stdout and appends a final newline.
    std::puts (
        "qvhost: a command-line CLAP host\n"
        "\n"
        "  qvhost info   PLUGIN.clap [--id ID]\n"
        "  qvhost render PLUGIN.clap --out OUT.wav [--in IN.wav | --signal impulse|noise|sine|sweep|silence|clicks]\n"
        "                [--seconds S] [--tail S] [--rate HZ] [--block N] [--set NAME=NORM]... [--set-text NAME=TEXT]...\n"
        "                [--at BLOCK:NAME=NORM]... [--load-state FILE] [--save-state FILE] [--id ID]\n"
        "  qvhost gui    PLUGIN.clap [--seconds S] [--scale X] [--resize WxH] [--screenshot OUT.png] [--load-state FILE]\n"
        "                [--play SIGNAL [--rate HZ] [--block N]] [--id ID] [--timers-only]\n"
        "  qvhost bench  PLUGIN.clap [--seconds S] [--rate HZ] [--block N] [--signal NAME] [--set NAME=NORM]... [--moving] [--id ID]\n"
        "\n"
        "Parameters are named by name (\"Mod Depth\" or mod_depth) or CLAP id; NORM is 0..1 over the parameter's range.\n"
        "--timers-only: the host watches no descriptors of the plug-in (no posix-fd-support), as some hosts.");
}
} // namespace

int main (int argc, char** argv)
{
    using namespace quorvel::host::cli;
    CommandLine args;
    std::string error;

    // Only these names may appear without a value. Any other option takes the next word, so a flag
    // left off this list would swallow the plug-in path or the option after it.
    if (! args.parse (argc, argv, { "moving", "help", "quiet", "timers-only" }, error))
    {
        std::fprintf (stderr, "qvhost: %s\n", error.c_str());
        return 2;
    }

    // The commands read positional().front() as the plug-in path, so an empty positional list has
    // to stop here.
    if (args.command().empty() || args.has ("help") || args.positional().empty())
    {
        printUsage();
        // --help exits with 0, while a missing command or path exits with 2.
        return args.has ("help") ? 0 : 2;
    }

    if (args.command() == "info") return runInfo (args);
    if (args.command() == "render") return runRender (args);
    if (args.command() == "gui") return runGui (args);
    if (args.command() == "bench") return runBench (args);

    // An unknown command gets a message, then the usage text, and exits with 2, like a parse
    // error.
    std::fprintf (stderr, "qvhost: unknown command \"%s\"\n", args.command().c_str());
    printUsage();
    return 2;
}
