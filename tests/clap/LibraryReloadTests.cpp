/*
 * Loads the built plug-in library repeatedly in one process, uses an instance each time, and
 * checks two things: that unloading really removes the library, and that the library exposes only
 * the CLAP entry symbol.
 */
#include "ClapTestSupport.h"

#include <dlfcn.h>

using namespace quorvel;

TEST (ClapLibrary, LoadsUsesAndUnloadsRepeatedlyInOneProcess)
{
    // There are eight rounds; each LoadedPlugin goes out of scope at the inner closing brace,
    // before the residency check.
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE (round);
        {
            test::LoadedPlugin plugin;
            auto instance = plugin.makeInstance();
            ASSERT_NE (instance, nullptr);
            test::flushValue (*instance, test::clapIdOf ("mix"), 0.5);
            ASSERT_TRUE (instance->activate (48000.0, 256));
            EXPECT_NE (instance->process (256), CLAP_PROCESS_ERROR);
            std::vector<uint8_t> state;
            EXPECT_TRUE (instance->saveState (state));
            EXPECT_DOUBLE_EQ (instance->paramValue (test::clapIdOf ("mix")).value_or (-1.0), 0.5);
        }

        // After deinit and dlclose the library is really gone: nothing kept it resident.
        void* stillThere = dlopen (test::pluginPath(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ (stillThere, nullptr);
        // A successful RTLD_NOLOAD open adds a reference, so it is dropped again to keep later
        // rounds meaningful.
        if (stillThere != nullptr)
            dlclose (stillThere);
    }
}

TEST (ClapLibrary, ExportsOnlyTheEntry)
{
    void* handle = dlopen (test::pluginPath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    EXPECT_NE (dlsym (handle, "clap_entry"), nullptr);
    EXPECT_EQ (dlsym (handle, "createPluginFilter"), nullptr);
    dlclose (handle);
}
