#pragma once

#include <clap/plugin.h>
#include <clap/string-sizes.h>

// CLAP's audio-ports-config extension, by which a host chooses one of a plug-in's port layouts
// (for a mono track, for a stereo one) while the plug-in is inactive. The CLAP 1.1 headers TESSAL
// is built with do not declare it; these are its structures as CLAP 1.x defines them.
static constexpr const char clapExtAudioPortsConfig[] = "clap.audio-ports-config";

extern "C"
{
    struct ClapAudioPortsConfig
    {
        clap_id id;
        char name[CLAP_NAME_SIZE];
        uint32_t input_port_count;
        uint32_t output_port_count;
        bool has_main_input;
        uint32_t main_input_channel_count;
        const char* main_input_port_type;
        bool has_main_output;
        uint32_t main_output_channel_count;
        const char* main_output_port_type;
    };

    struct ClapPluginAudioPortsConfig
    {
        uint32_t (CLAP_ABI* count) (const clap_plugin_t* plugin);
        bool (CLAP_ABI* get) (const clap_plugin_t* plugin, uint32_t index, ClapAudioPortsConfig* config);
        bool (CLAP_ABI* select) (const clap_plugin_t* plugin, clap_id configID);
    };
}
