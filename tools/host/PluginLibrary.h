#pragma once

#include "clap/clap_abi.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvel::host
{
// One CLAP library: its entry initialised on open and deinitialised (then unloaded, when it
// came from a file) on destruction. Also wraps an entry linked into this process.
class PluginLibrary
{
public:
    // Loads a .clap file with dlopen. Returns null and fills error when anything fails.
    static std::unique_ptr<PluginLibrary> open (const std::string& path, std::string& error);

    // An entry record linked into this process (no dlopen).
    static std::unique_ptr<PluginLibrary> fromEntry (const clap_plugin_entry_t* entry,
                                                     const std::string& pathForInit,
                                                     std::string& error);

    ~PluginLibrary();

    PluginLibrary (const PluginLibrary&) = delete;
    PluginLibrary& operator= (const PluginLibrary&) = delete;

    const clap_plugin_entry_t* entry() const noexcept { return entryRecord; }
    const clap_plugin_factory_t* factory() const noexcept { return pluginFactory; }
    const std::string& path() const noexcept { return libraryPath; }

    std::vector<const clap_plugin_descriptor_t*> descriptors() const;

    // The id of the first plug-in of the factory; empty when there is none.
    std::string firstPluginId() const;

private:
    PluginLibrary() = default;
    bool initialise (std::string& error);

    void* handle = nullptr;
    const clap_plugin_entry_t* entryRecord = nullptr;
    const clap_plugin_factory_t* pluginFactory = nullptr;
    std::string libraryPath;
    bool initialised = false;
};
} // namespace quorvel::host
