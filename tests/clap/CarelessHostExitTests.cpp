// Hosts that exit with plug-in instances still alive: the process must end through the exit
// handlers with the host's own exit code.
#include "ClapTestSupport.h"
#include "GuiSession.h"
#include "GuiTestSupport.h"

#include <cstdlib>
#include <string>

using namespace quorvel;

namespace
{
// Not 23, the leak checker's own exit code.
constexpr int kHostExitCode = 37;

struct AliveAtExit
{
    const char* name;
    bool needsDisplay;
    // Leaves the instance in some state; false when that failed.
    bool (*leave) (host::PluginInstance&);
};

bool activeAndProcessing (host::PluginInstance& instance)
{
    return instance.activate (48000.0, 256) && instance.process (256) == CLAP_PROCESS_CONTINUE;
}

bool withEditorOpen (host::PluginInstance& instance)
{
    // Left open: the host exits without closing it.
    auto* session = new host::GuiSession (instance);
    std::string error;
    if (! session->open (1.0, error))
        return false;
    session->run (std::chrono::milliseconds (300));
    return true;
}

const AliveAtExit kAliveAtExit[] = {
    { "InitialisedOnly", false, [] (host::PluginInstance&) { return true; } },
    { "ActiveAndProcessing", false, activeAndProcessing },
    { "EditorOpen", true, withEditorOpen },
    { "EditorOpenWhileProcessing", true,
      [] (host::PluginInstance& i) { return activeAndProcessing (i) && withEditorOpen (i); } },
};

void PrintTo (const AliveAtExit& c, std::ostream* out) { *out << c.name; }

class CarelessHostExit : public ::testing::TestWithParam<AliveAtExit>
{
};
} // namespace

TEST_P (CarelessHostExit, EndsWithTheHostsExitCode)
{
    const auto& c = GetParam();
    if (c.needsDisplay)
        REQUIRE_DISPLAY();

    const auto outcome = test::runInChild ([&c]
    {
        std::string error;
        auto library = host::PluginLibrary::open (test::pluginPath(), error);
        if (library == nullptr)
            return 10;
        // Two instances, so the exit also finds more than one alive.
        auto first = host::PluginInstance::create (*library, "", error);
        auto second = host::PluginInstance::create (*library, "", error);
        if (first == nullptr || second == nullptr)
            return 11;
        if (! c.leave (*first))
            return 12;

        // A host that simply exits: nothing destroyed, the library never closed.
        first.release();
        second.release();
        library.release();
        std::exit (kHostExitCode);
    }, std::chrono::seconds (60));

    EXPECT_TRUE (outcome.finished && outcome.exited && outcome.exitCode == kHostExitCode) << test::describe (outcome);
}

INSTANTIATE_TEST_SUITE_P (Table, CarelessHostExit, ::testing::ValuesIn (kAliveAtExit),
                          [] (const auto& info) { return std::string (info.param.name); });
