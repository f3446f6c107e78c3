/*
 * Loads a CLAP library, either from a file through dlopen or from an entry record already linked
 * into the process, and brings its entry to a usable state. Both factories build the object first,
 * so an early return destroys it and the destructor undoes only the steps already done: deinit
 * after a successful init, dlclose when a handle exists. initialise is the shared second half. The
 * query methods read only from the factory it stores.
 */
#include "PluginLibrary.h"

#include <dlfcn.h>

namespace quorvel::host
{
std::unique_ptr<PluginLibrary> PluginLibrary::open (const std::string& path, std::string& error)
{
    std::unique_ptr<PluginLibrary> library (new PluginLibrary());
    library->libraryPath = path;
    // A bare file name would make dlopen search the library path instead of this directory.
    const auto loadPath = path.find ('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here rather than at a
    // later call; RTLD_LOCAL keeps the plug-in's symbols out of other libraries' lookups.
    library->handle = dlopen (loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library->handle == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
        // Returning drops the unique_ptr, whose destructor sees a null handle and does nothing.
        return nullptr;
    }

    library->entryRecord = static_cast<const clap_plugin_entry_t*> (dlsym (library->handle, "clap_entry"));

    if (library->entryRecord == nullptr)
    {
        error = path + " exports no clap_entry";
        // On this path the destructor closes the handle that is already open; init has not run, so
        // deinit is not called.
        return nullptr;
    }

    if (! library->initialise (error))
        return nullptr;

    return library;
}

std::unique_ptr<PluginLibrary> PluginLibrary::fromEntry (const clap_plugin_entry_t* entry,
                                                         const std::string& pathForInit,
                                                         std::string& error)
{
    std::unique_ptr<PluginLibrary> library (new PluginLibrary());
    library->libraryPath = pathForInit;
    library->entryRecord = entry;

    // The object already exists, so this return goes through the same destructor, which does
    // nothing with no entry and no handle.
    if (entry == nullptr)
    {
        error = "no entry record";
        return nullptr;
    }

    if (! library->initialise (error))
        return nullptr;

    return library;
}

bool PluginLibrary::initialise (std::string& error)
{
    if (! clap_version_is_compatible (entryRecord->clap_version))
    {
        error = "incompatible CLAP version "
                + std::to_string (entryRecord->clap_version.major) + "."
                + std::to_string (entryRecord->clap_version.minor) + "."
                + std::to_string (entryRecord->clap_version.revision);
        return false;
    }

    if (entryRecord->init == nullptr || ! entryRecord->init (libraryPath.c_str()))
    {
        error = "the entry's init failed";
        return false;
    }

    // Set before the factory lookup so that, if the lookup fails, the destructor still calls
    // deinit to pair the successful init.
    initialised = true;

    pluginFactory = entryRecord->get_factory != nullptr
                        ? static_cast<const clap_plugin_factory_t*> (entryRecord->get_factory (CLAP_PLUGIN_FACTORY_ID))
                        : nullptr;

    if (pluginFactory == nullptr)
    {
        error = "the library offers no plug-in factory";
        return false;
    }

    return true;
}

PluginLibrary::~PluginLibrary()
{
    if (initialised && entryRecord->deinit != nullptr)
        entryRecord->deinit();

    if (handle != nullptr)
        dlclose (handle);
}

std::vector<const clap_plugin_descriptor_t*> PluginLibrary::descriptors() const
{
    std::vector<const clap_plugin_descriptor_t*> result;

    if (pluginFactory == nullptr)
        return result;

    const auto count = pluginFactory->get_plugin_count (pluginFactory);

    // A null descriptor is skipped, so positions in the result need not match the factory's
    // indices.
    for (uint32_t i = 0; i < count; ++i)
        if (auto* descriptor = pluginFactory->get_plugin_descriptor (pluginFactory, i))
            result.push_back (descriptor);

    return result;
}

std::string PluginLibrary::firstPluginId() const
{
    const auto all = descriptors();
    // Empty both when the factory lists no plug-ins and when the first descriptor has a null id.
    return all.empty() || all.front()->id == nullptr ? std::string() : std::string (all.front()->id);
}
} // namespace quorvel::host
