#pragma once

// One instance of the adapter linked into the test itself, made through its entry like any
// host would, with the processor behind it reachable for what CLAP does not show.
#include "ClapTestSupport.h"

#include "clap/ClapPluginAccess.h"
#include "processor/QuorvelVerbProcessor.h"

#include <gtest/gtest.h>

namespace quorvel::test
{
struct InProcessPlugin
{
    // Fails the current test (and leaves instance null) when the plug-in cannot be made.
    void open (host::HostOptions options = {})
    {
        std::string error;
        library = host::PluginLibrary::fromEntry (&clap::pluginEntry(), "", error);
        ASSERT_NE (library, nullptr) << error;
        instance = host::PluginInstance::create (*library, "", error, options);
        ASSERT_NE (instance, nullptr) << error;
        instance->host().setEchoLog (false);
        processor = dynamic_cast<QuorvelVerbProcessor*> (clap::processorOf (instance->plugin()));
        ASSERT_NE (processor, nullptr);
    }

    // The instance goes before the library that made it.
    void close()
    {
        instance.reset();
        library.reset();
    }

    std::unique_ptr<host::PluginLibrary> library;
    std::unique_ptr<host::PluginInstance> instance;
    QuorvelVerbProcessor* processor = nullptr;
};

// Each test gets an instance of its own, opened before the test and closed after it.
class InProcessPluginTest : public ::testing::Test, protected InProcessPlugin
{
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
};
} // namespace quorvel::test
