#include "clap/ClapPlugin.h"

#include <cstring>

// The module's entry point: one plug-in, TESSAL, from the plug-in factory.
namespace
{
const clap_plugin_factory_t factory{
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
    { return index == 0 ? &ClapPlugin::descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t*
    {
        if (!clap_version_is_compatible (host->clap_version) || std::strcmp (id, ClapPlugin::descriptor.id) != 0)
            return nullptr;
        return (new ClapPlugin (host))->getClapPlugin();
    },
};
} // namespace

#if JUCE_WINDOWS
#include <windows.h>

// The toolkit registers its windows' classes with the module it runs in, not the host's.
extern "C" BOOL WINAPI DllMain (HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        juce::Process::setCurrentModuleInstanceHandle (instance);
    return TRUE;
}
#endif

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{
    CLAP_VERSION_INIT,
    [] (const char*) { return true; },
    [] {},
    [] (const char* id) -> const void* { return std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; },
};
