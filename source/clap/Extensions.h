#pragma once

#include <clap/clap_abi.h>

namespace quorvel::clap
{
// The plug-in extension tables, one per file; the plug-in's get_extension hands them out.
extern const clap_plugin_params_t paramsExtension;
extern const clap_plugin_state_t stateExtension;
extern const clap_plugin_audio_ports_t audioPortsExtension;
extern const clap_plugin_note_ports_t notePortsExtension;
extern const clap_plugin_latency_t latencyExtension;
extern const clap_plugin_tail_t tailExtension;
extern const clap_plugin_render_t renderExtension;
extern const clap_plugin_track_info_t trackInfoExtension;
extern const clap_plugin_note_name_t noteNameExtension;
extern const clap_plugin_timer_support_t timerSupportExtension;
extern const clap_plugin_posix_fd_support_t posixFdSupportExtension;
extern const clap_plugin_gui_t guiExtension;

// Closes the editor if one is open; used by the GUI's destroy and by the plug-in's.
void destroyEditor (const clap_plugin_t* plugin);
} // namespace quorvel::clap
