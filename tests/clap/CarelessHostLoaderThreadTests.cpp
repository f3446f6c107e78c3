// Hosts that create plug-ins on a loader thread, as CLAP allows (creation is thread-safe), and
// call init and everything else on their main thread, with or without thread-check. Also two
// loader threads creating at once (scripts/sanitize.sh runs that case under the thread sanitizer).
#include "GuiTestSupport.h"

#include <atomic>
#include <thread>

using namespace quorvel;
using namespace std::chrono_literals;

namespace
{
struct LoaderHost
{
    const char* name;
    bool offersThreadCheck;
};

const LoaderHost kLoaderHosts[] = {
    { "WithThreadCheck", true },
    { "WithoutThreadCheck", false },
};

void PrintTo (const LoaderHost& host, std::ostream* out) { *out << host.name; }

class CarelessHostLoaderThread : public ::testing::TestWithParam<LoaderHost>
{
protected:
    void SetUp() override
    {
        host::HostOptions options;
        options.createsOnLoaderThread = true;
        options.offerThreadCheck = GetParam().offersThreadCheck;
        instance = plugin.makeInstance (options);
        ASSERT_NE (instance, nullptr);
        instance->host().setEchoLog (false);
    }

    test::LoadedPlugin plugin;
    std::unique_ptr<host::PluginInstance> instance;
};

std::string logText (const host::HostServices& host)
{
    std::string text;
    for (const auto& line : host.logLines())
        text += line.message + "\n";
    return text;
}
} // namespace

// The host's main thread is the plug-in's main thread, whichever thread made it: its calls are
// taken as made where they belong, and audio and editor work as in any host.
TEST_P (CarelessHostLoaderThread, TheMainThreadRunsTheInstanceAndItsEditor)
{
    REQUIRE_DISPLAY();
    auto& host = instance->host();
    ASSERT_TRUE (instance->activate (48000.0, 512));

    host::GuiSession session (*instance);
    std::string error;
    ASSERT_TRUE (session.open (1.0, error)) << error;
    session.run (600ms);
    const auto rest = test::capture (session);
    ASSERT_TRUE (host::isPaintedOver (rest.pixels));

    // At rest, a JUCE descriptor left unserved would be ready for ever and the host's loop would
    // call back without pause (tens of thousands of times in half a second).
    const auto callbacksBefore = host.descriptorCallbacks() + host.timerCallbacks();
    session.run (500ms);
    EXPECT_LT (host.descriptorCallbacks() + host.timerCallbacks() - callbacksBefore, 500u);

    EXPECT_GT (test::meterMovementWhilePlaying (*instance, session, rest), 0.15) << "the meters follow the sound";

    session.close();
    EXPECT_EQ (logText (host), "") << "no call was taken as misplaced";
}

INSTANTIATE_TEST_SUITE_P (Hosts, CarelessHostLoaderThread, ::testing::ValuesIn (kLoaderHosts),
                          [] (const auto& info) { return std::string (info.param.name); });

// Two loader threads creating at once, then the main thread initialising, running and destroying
// every instance.
TEST (CarelessHostLoaderThreads, CreatingAtOnceIsSafe)
{
    test::LoadedPlugin plugin;
    const auto* factory = plugin.library().factory();
    const auto id = plugin.library().firstPluginId();
    constexpr int perThread = 6;

    std::vector<std::unique_ptr<host::HostServices>> hosts;
    for (int i = 0; i < 2 * perThread; ++i)
    {
        hosts.push_back (std::make_unique<host::HostServices>());
        hosts.back()->setEchoLog (false);
    }

    std::vector<const clap_plugin_t*> plugins (hosts.size(), nullptr);
    std::atomic<int> ready { 0 };
    auto load = [&] (int first)
    {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int i = first; i < first + perThread; ++i)
            plugins[static_cast<size_t> (i)] = factory->create_plugin (factory, hosts[static_cast<size_t> (i)]->clapHost(), id.c_str());
    };
    std::thread a (load, 0), b (load, perThread);
    a.join();
    b.join();

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        ASSERT_NE (plugins[i], nullptr);
        hosts[i]->attachPlugin (plugins[i]);
        EXPECT_TRUE (plugins[i]->init (plugins[i]));
        hosts[i]->initReturned();
    }

    const auto* params = static_cast<const clap_plugin_params_t*> (plugins[0]->get_extension (plugins[0], CLAP_EXT_PARAMS));
    ASSERT_NE (params, nullptr);
    EXPECT_EQ (params->count (plugins[0]), 14u);
    EXPECT_TRUE (plugins[0]->activate (plugins[0], 48000.0, 1, 256));
    plugins[0]->deactivate (plugins[0]);

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        hosts[i]->attachPlugin (nullptr);
        plugins[i]->destroy (plugins[i]);
        EXPECT_EQ (logText (*hosts[i]), "");
    }
}
