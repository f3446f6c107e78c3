/*
 * Checks the plug-in's CLAP entry point and factory. The tests cover which factory ids it answers,
 * the single descriptor's fields and features, that an unknown plug-in id is refused with exactly
 * one line printed to standard output, and that an instance carries the factory's descriptor. Each
 * test loads the library afresh through LoadedPlugin.
 */
#include "ClapTestSupport.h"

#include <algorithm>
#include <cstring>
#include <regex>

using namespace quorvel;

TEST (ClapFactory, AnswersOnlyThePluginFactory)
{
    test::LoadedPlugin plugin;
    const auto* entry = plugin.library().entry();
    EXPECT_NE (entry->get_factory (CLAP_PLUGIN_FACTORY_ID), nullptr);
    // Other factory ids, including a near-miss of the real one, must give null.
    EXPECT_EQ (entry->get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (entry->get_factory ("clap.plugin-factory.typo"), nullptr);
    EXPECT_EQ (entry->clap_version.major, 1u);
}

TEST (ClapFactory, ListsOneDescriptorWithOurIdentity)
{
    test::LoadedPlugin plugin;
    const auto descriptors = plugin.library().descriptors();
    ASSERT_EQ (descriptors.size(), 1u);
    const auto* d = descriptors.front();

    EXPECT_EQ (d->clap_version.major, 1u);
    EXPECT_EQ (d->clap_version.minor, 2u);
    EXPECT_EQ (d->clap_version.revision, 7u);
    EXPECT_STREQ (d->name, "Quorvel Verb");
    EXPECT_STREQ (d->vendor, "Quorvel Audio");
    EXPECT_STREQ (d->version, "0.3.0");
    EXPECT_STREQ (d->description, "Lush modulated plate reverb");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manual_url, "");
    EXPECT_STREQ (d->support_url, "");
    // A reverse-domain id naming maker and product.
    ASSERT_NE (d->id, nullptr);
    // The id must have three or more dot-separated lowercase labels: "a.b.c" matches, while "a.b"
    // does not.
    EXPECT_TRUE (std::regex_match (d->id, std::regex (R"([a-z0-9-]+(\.[a-z0-9-]+){2,})"))) << d->id;
    EXPECT_NE (std::string (d->id).find ("quorvel"), std::string::npos) << d->id;

    std::vector<std::string> features;
    // Features form a null-terminated array; a null array yields no features.
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "reverb", "stereo" }));

    // Index 1 is past the only descriptor.
    EXPECT_EQ (plugin.library().factory()->get_plugin_descriptor (plugin.library().factory(), 1), nullptr);
}

TEST (ClapFactory, RefusesAnotherIdWithOneLineOnStandardOutput)
{
    test::LoadedPlugin plugin;
    host::HostServices services;
    const auto* factory = plugin.library().factory();

    // Only the create_plugin call is captured, and finish restores stdout before any assertion
    // prints.
    test::StdoutCapture capture;
    const auto* made = factory->create_plugin (factory, services.clapHost(), "com.example.not-this-one");
    const auto printed = capture.finish();

    EXPECT_EQ (made, nullptr);
    // Together these require exactly one newline, placed at the end, after at least one other
    // character.
    EXPECT_EQ (std::count (printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_GT (printed.size(), 1u);
    EXPECT_EQ (printed.back(), '\n');
}

TEST (ClapFactory, CreatesItsOwnIdAndTheDescriptorIsTheFactorys)
{
    test::LoadedPlugin plugin;
    auto instance = plugin.makeInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_STREQ (instance->plugin()->desc->id, plugin.library().firstPluginId().c_str());
    EXPECT_STREQ (instance->plugin()->desc->name, "Quorvel Verb");
}
