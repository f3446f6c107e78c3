/*
 * Quorvel's declarations of the CLAP 1.2.7 C ABI: the entry record, the plug-in
 * factory, the plug-in and host objects, processing, events, streams, and the
 * extensions our plug-in and our command-line host use.
 *
 * Layouts must match the ABI byte for byte: plug-ins and hosts built elsewhere
 * load ours and we load theirs. The static assertions at the end pin the sizes
 * and offsets for 64-bit targets.
 */
#ifndef QUORVEL_CLAP_ABI_H
#define QUORVEL_CLAP_ABI_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
/* On 32-bit Windows every function pointer in these records is pinned to cdecl, so a plug-in and a
   host built with different default conventions still call each other correctly. Other targets
   have one convention, so the macro is empty. */
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

#ifdef __cplusplus
/* Gives a C++ definition of an exported symbol an unmangled C name, so a host can find it by name. */
#define CLAP_EXTERN_C extern "C"
#else
#define CLAP_EXTERN_C
#endif

#if defined(_WIN32)
/* Marks the exported symbol for export from the DLL. */
#define CLAP_EXPORT __declspec(dllexport)
#else
/* Keeps the symbol visible even when the library is built with hidden default visibility. */
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ version */

typedef struct clap_version {
    /* Semantic version triple, 12 bytes with no padding. */
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 7
/* Brace initializer for a clap_version_t in C and C++ alike. The casts keep each member exactly
   uint32_t. */
#define CLAP_VERSION_INIT { (uint32_t) CLAP_VERSION_MAJOR, (uint32_t) CLAP_VERSION_MINOR, (uint32_t) CLAP_VERSION_REVISION }

/* Any 1.x plug-in or host can talk to any other 1.x one. */
static inline bool clap_version_is_compatible(clap_version_t v) { return v.major >= 1; }

/* ---------------------------------------------------------- common types */

#define CLAP_NAME_SIZE 256
/* Fixed size of path-like strings such as clap_param_info_t.module, terminator included. */
#define CLAP_PATH_SIZE 1024

typedef uint32_t clap_id;
/* Reserved id meaning "none", for example an audio port with no in-place partner. */
#define CLAP_INVALID_ID UINT32_MAX

typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
/* Positions are fixed-point with 31 fraction bits. For example, 1.5 beats is stored as 1.5 ×
   2147483648 = 3221225472. Seconds use the same factor. */
#define CLAP_BEATTIME_FACTOR (1LL << 31)
#define CLAP_SECTIME_FACTOR (1LL << 31)

/* Alpha comes first, and the four bytes sit in this order, not packed into an integer. */
typedef struct clap_color {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} clap_color_t;

/* ------------------------------------------------------------------ events */

typedef struct clap_event_header {
    /* A reader checks space_id and type before casting the header pointer to the full event
       record. It uses size to confirm that the record really is that large. */
    uint32_t size;     /* size of the whole event, header included */
    uint32_t time;     /* sample offset within the block */
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

/* Event types below mean what they say only in this space. A reader skips events from any other
   space_id. */
#define CLAP_CORE_EVENT_SPACE_ID 0

/* Bits of clap_event_header.flags. */
enum clap_event_flags {
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

enum {
    /* These numbers travel in clap_event_header.type and must keep exactly these values. */
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

/* Sets a parameter to value at sample offset header.time. */
typedef struct clap_event_param_value {
    clap_event_header_t header;
    clap_id param_id;
    /* The value the plug-in gave in clap_param_info.cookie, passed back so the plug-in can skip a
       lookup by id. It may be null. */
    void* cookie;
    /* A value of -1 in note_id, port_index, channel or key matches every note, port, channel or
       key. */
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    /* Expressed in the parameter's own range, min_value to max_value, not normalised. */
    double value;
} clap_event_param_value_t;

typedef struct clap_event_param_mod {
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    /* An offset applied on top of the parameter's value, in the same units, without replacing it. */
    double amount;
} clap_event_param_mod_t;

/* Sent with type GESTURE_BEGIN or GESTURE_END, which bracket one user edit of param_id. */
typedef struct clap_event_param_gesture {
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

enum clap_transport_flags {
    /* Bits of clap_event_transport.flags. Each HAS_ bit says whether its group of fields holds a
       real value. */
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7,
};

typedef struct clap_event_transport {
    clap_event_header_t header;
    /* Read the tempo, timeline and signature fields only when the matching HAS_ bit is set. */
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    /* Tempo in beats per minute, with tempo_inc its change per sample until the next transport
       event. */
    double tempo;
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number;
    /* For example, 6/8 time is tsig_num 6 and tsig_denom 8. */
    uint16_t tsig_num;
    uint16_t tsig_denom;
} clap_event_transport_t;

/* A read-only list. Valid indices run from 0 to size(list) - 1. */
typedef struct clap_input_events {
    void* ctx;
    uint32_t(CLAP_ABI* size)(const struct clap_input_events* list);
    /* The returned header must be cast according to its space_id and type. */
    const clap_event_header_t*(CLAP_ABI* get)(const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events {
    void* ctx;
    /* Returns false when the event was not taken. The caller then has to cope with the event being
       dropped. */
    bool(CLAP_ABI* try_push)(const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

/* ----------------------------------------------------------------- streams */

typedef struct clap_istream {
    /* Opaque pointer for whoever supplied the stream; the reader never interprets it. */
    void* ctx;
    /* bytes read, 0 at the end, negative on error */
    int64_t(CLAP_ABI* read)(const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

/* A write may return fewer bytes than size, so the caller loops until everything is written or a
   negative result arrives. */
typedef struct clap_ostream {
    void* ctx;
    /* bytes written, negative on error */
    int64_t(CLAP_ABI* write)(const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

/* ----------------------------------------------------------------- process */

typedef struct clap_audio_buffer {
    /* The array used (32-bit or 64-bit) depends on the sample size of the port. Each array holds
       channel_count channel pointers. */
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    /* Bit i set means every sample of channel i in this block has the same value. Only channels 0
       to 63 can be marked. */
    uint64_t constant_mask;
} clap_audio_buffer_t;

/* Returned by clap_plugin.process. ERROR is 0, so a zero-filled result reads as failure. */
typedef int32_t clap_process_status;
enum {
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

typedef struct clap_process {
    /* Sample counter that only advances, or -1 when the host has none. */
    int64_t steady_time;
    uint32_t frames_count;
    /* May be null when the host has no transport to report. */
    const clap_event_transport_t* transport;
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    /* Lengths of the two port arrays above. The same index order is used by the audio-ports
       extension. */
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

/* -------------------------------------------------------------------- host */

typedef struct clap_host {
    /* Every string and callback here is supplied by the host and read by the plug-in. */
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    /* Returns null for an extension the host does not provide. The result must be cast to that
       extension's struct. */
    const void*(CLAP_ABI* get_extension)(const struct clap_host* host, const char* extension_id);
    void(CLAP_ABI* request_restart)(const struct clap_host* host);
    void(CLAP_ABI* request_process)(const struct clap_host* host);
    /* Asks the host to call clap_plugin.on_main_thread soon on the main thread. */
    void(CLAP_ABI* request_callback)(const struct clap_host* host);
} clap_host_t;

/* ------------------------------------------------------------------ plugin */

typedef struct clap_plugin_descriptor {
    /* Version of the ABI the plug-in was built against, checked with clap_version_is_compatible. */
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; /* null-terminated */
} clap_plugin_descriptor_t;

/* Strings for clap_plugin_descriptor.features. */
#define CLAP_PLUGIN_FEATURE_INSTRUMENT "instrument"
#define CLAP_PLUGIN_FEATURE_AUDIO_EFFECT "audio-effect"
#define CLAP_PLUGIN_FEATURE_REVERB "reverb"
#define CLAP_PLUGIN_FEATURE_STEREO "stereo"
#define CLAP_PLUGIN_FEATURE_MONO "mono"

typedef struct clap_plugin {
    /* Points to the same descriptor the factory lists for this plug-in. */
    const clap_plugin_descriptor_t* desc;
    /* The plug-in's own pointer. The host never reads it; callbacks recover the instance through
       it. */
    void* plugin_data;
    /* Call order is init, then activate, start_processing, process..., stop_processing,
       deactivate, and finally destroy. A failed init means only destroy may follow. */
    bool(CLAP_ABI* init)(const struct clap_plugin* plugin);
    void(CLAP_ABI* destroy)(const struct clap_plugin* plugin);
    /* Fixes the sample rate and the range of frames_count that every later process call stays
       within. */
    bool(CLAP_ABI* activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void(CLAP_ABI* deactivate)(const struct clap_plugin* plugin);
    bool(CLAP_ABI* start_processing)(const struct clap_plugin* plugin);
    void(CLAP_ABI* stop_processing)(const struct clap_plugin* plugin);
    void(CLAP_ABI* reset)(const struct clap_plugin* plugin);
    /* Called on the audio thread between start_processing and stop_processing. */
    clap_process_status(CLAP_ABI* process)(const struct clap_plugin* plugin, const clap_process_t* process);
    const void*(CLAP_ABI* get_extension)(const struct clap_plugin* plugin, const char* id);
    /* The answer to clap_host.request_callback, run on the main thread. */
    void(CLAP_ABI* on_main_thread)(const struct clap_plugin* plugin);
} clap_plugin_t;

/* ---------------------------------------------------------- entry, factory */

typedef struct clap_plugin_entry {
    /* Read by the host before calling anything in this record. */
    clap_version_t clap_version;
    /* Receives the path of the loaded library. Returning false means the host must not use the
       entry. */
    bool(CLAP_ABI* init)(const char* plugin_path);
    void(CLAP_ABI* deinit)(void);
    const void*(CLAP_ABI* get_factory)(const char* factory_id);
} clap_plugin_entry_t;

/* The id to pass to get_factory to receive a clap_plugin_factory_t. */
#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"

typedef struct clap_plugin_factory {
    uint32_t(CLAP_ABI* get_plugin_count)(const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t*(CLAP_ABI* get_plugin_descriptor)(const struct clap_plugin_factory* factory, uint32_t index);
    /* Returns null when plugin_id matches no descriptor of this factory. The returned plug-in
       still needs init. */
    const clap_plugin_t*(CLAP_ABI* create_plugin)(const struct clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

/* ------------------------------------------------------------- audio-ports */

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
/* Values for clap_audio_port_info.port_type. Other strings, or null, mean a layout of some other
   kind. */
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"

enum {
    /* Bits of clap_audio_port_info.flags. */
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3,
};

typedef struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    /* The id of the opposite-direction port that may share this port's buffers, or CLAP_INVALID_ID
       for none. */
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports {
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin, bool is_input);
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

enum {
    /* Flags for rescan. Each one names what changed, and LIST means the ports themselves came or
       went. */
    CLAP_AUDIO_PORTS_RESCAN_NAMES = 1 << 0,
    CLAP_AUDIO_PORTS_RESCAN_FLAGS = 1 << 1,
    CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1 << 2,
    CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 1 << 3,
    CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1 << 4,
    CLAP_AUDIO_PORTS_RESCAN_LIST = 1 << 5,
};

typedef struct clap_host_audio_ports {
    /* Lets the plug-in ask before using a flag, since a host need not support every one. */
    bool(CLAP_ABI* is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
    void(CLAP_ABI* rescan)(const clap_host_t* host, uint32_t flags);
} clap_host_audio_ports_t;

/* ------------------------------------------------------------------ params */

#define CLAP_EXT_PARAMS "clap.params"

typedef uint32_t clap_param_info_flags;
/* Bits of clap_param_info.flags. */
enum {
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};

typedef struct clap_param_info {
    /* A stable id is kept in the state and in automation, so it must not change between versions
       of the plug-in. */
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    /* Slash-separated group path for the parameter. An empty string puts it at the top level. */
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params {
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool(CLAP_ABI* get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    /* Writes at most out_buffer_capacity bytes into out_buffer. */
    bool(CLAP_ABI* value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool(CLAP_ABI* text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    /* Applies and reports parameter events while process is not being called. */
    void(CLAP_ABI* flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

typedef uint32_t clap_param_rescan_flags;
enum {
    /* Bits for clap_host_params.rescan, naming what the host must read again. */
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};

typedef uint32_t clap_param_clear_flags;
enum {
    /* Bits for clap_host_params.clear. */
    CLAP_PARAM_CLEAR_ALL = 1 << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};

typedef struct clap_host_params {
    void(CLAP_ABI* rescan)(const clap_host_t* host, clap_param_rescan_flags flags);
    void(CLAP_ABI* clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
    /* Asks the host for a flush call, or a process call, to deliver pending parameter changes. */
    void(CLAP_ABI* request_flush)(const clap_host_t* host);
} clap_host_params_t;

/* ------------------------------------------------------------------- state */

#define CLAP_EXT_STATE "clap.state"

typedef struct clap_plugin_state {
    /* save writes through the stream and load reads it back. Both return false on failure. */
    bool(CLAP_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream);
    bool(CLAP_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state {
    /* Tells the host the plug-in's state changed, so it should be saved. */
    void(CLAP_ABI* mark_dirty)(const clap_host_t* host);
} clap_host_state_t;

/* ----------------------------------------------------------------- latency */

#define CLAP_EXT_LATENCY "clap.latency"

typedef struct clap_plugin_latency {
    /* Latency in samples. */
    uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency {
    void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_latency_t;

/* -------------------------------------------------------------------- tail */

#define CLAP_EXT_TAIL "clap.tail"

typedef struct clap_plugin_tail {
    /* Tail length in samples. */
    uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
} clap_plugin_tail_t;

typedef struct clap_host_tail {
    void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_tail_t;

/* ------------------------------------------------------------------ render */

#define CLAP_EXT_RENDER "clap.render"

typedef int32_t clap_plugin_render_mode;
enum {
    /* Values for clap_plugin_render.set. */
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};

typedef struct clap_plugin_render {
    /* True means the plug-in cannot run faster than real time even offline. */
    bool(CLAP_ABI* has_hard_realtime_requirement)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

/* -------------------------------------------------------------- track-info */

#define CLAP_EXT_TRACK_INFO "clap.track-info"
/* An older id for the same extension, looked up as well as CLAP_EXT_TRACK_INFO. */
#define CLAP_EXT_TRACK_INFO_COMPAT "clap.track-info.draft/1"

enum {
    /* Bits of clap_track_info.flags. The HAS_ bits say which fields below are filled. */
    CLAP_TRACK_INFO_HAS_TRACK_NAME = 1 << 0,
    CLAP_TRACK_INFO_HAS_TRACK_COLOR = 1 << 1,
    CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = 1 << 2,
    CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = 1 << 3,
    CLAP_TRACK_INFO_IS_FOR_BUS = 1 << 4,
    CLAP_TRACK_INFO_IS_FOR_MASTER = 1 << 5,
};

typedef struct clap_track_info {
    uint64_t flags;
    char name[CLAP_NAME_SIZE];
    clap_color_t color;
    /* Filled only with CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL. audio_port_type then uses the CLAP_PORT_
       strings. */
    int32_t audio_channel_count;
    const char* audio_port_type;
} clap_track_info_t;

typedef struct clap_plugin_track_info {
    void(CLAP_ABI* changed)(const clap_plugin_t* plugin);
} clap_plugin_track_info_t;

typedef struct clap_host_track_info {
    bool(CLAP_ABI* get)(const clap_host_t* host, clap_track_info_t* info);
} clap_host_track_info_t;

/* -------------------------------------------------------------- note-ports */

#define CLAP_EXT_NOTE_PORTS "clap.note-ports"

enum clap_note_dialect {
    /* Bits combined in supported_dialects. */
    CLAP_NOTE_DIALECT_CLAP = 1 << 0,
    CLAP_NOTE_DIALECT_MIDI = 1 << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1 << 3,
};

typedef struct clap_note_port_info {
    clap_id id;
    uint32_t supported_dialects;
    /* A single dialect bit, which should also be among supported_dialects. */
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
} clap_note_port_info_t;

typedef struct clap_plugin_note_ports {
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin, bool is_input);
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
} clap_plugin_note_ports_t;

/* --------------------------------------------------------------- note-name */

#define CLAP_EXT_NOTE_NAME "clap.note-name"

typedef struct clap_note_name {
    char name[CLAP_NAME_SIZE];
    /* The value -1 in port, key or channel means the name applies to every one. */
    int16_t port;
    int16_t key;
    int16_t channel;
} clap_note_name_t;

typedef struct clap_plugin_note_name {
    uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* get)(const clap_plugin_t* plugin, uint32_t index, clap_note_name_t* note_name);
} clap_plugin_note_name_t;

typedef struct clap_host_note_name {
    void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_note_name_t;

/* ----------------------------------------------------------- timer-support */

#define CLAP_EXT_TIMER_SUPPORT "clap.timer-support"

typedef struct clap_plugin_timer_support {
    /* timer_id is the id register_timer returned, so one plug-in can tell its timers apart. */
    void(CLAP_ABI* on_timer)(const clap_plugin_t* plugin, clap_id timer_id);
} clap_plugin_timer_support_t;

typedef struct clap_host_timer_support {
    /* Writes the new id through timer_id on success. The timer then fires about every period_ms on
       the main thread. */
    bool(CLAP_ABI* register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id);
    bool(CLAP_ABI* unregister_timer)(const clap_host_t* host, clap_id timer_id);
} clap_host_timer_support_t;

/* ------------------------------------------------------- posix-fd-support */

/* The host watches the plug-in's file descriptors in its own main loop and calls on_fd on the
   main thread while one is ready (level-triggered: again and again until it is served). */
#define CLAP_EXT_POSIX_FD_SUPPORT "clap.posix-fd-support"

typedef uint32_t clap_posix_fd_flags_t;
enum {
    /* Bits of clap_posix_fd_flags_t, combined to say which readiness to watch or which occurred. */
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};

typedef struct clap_plugin_posix_fd_support {
    void(CLAP_ABI* on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags);
} clap_plugin_posix_fd_support_t;

typedef struct clap_host_posix_fd_support {
    /* modify_fd changes the flags of a registered fd, and unregister_fd stops watching it. */
    bool(CLAP_ABI* register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool(CLAP_ABI* modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags);
    bool(CLAP_ABI* unregister_fd)(const clap_host_t* host, int fd);
} clap_host_posix_fd_support_t;

/* --------------------------------------------------------------------- gui */

#define CLAP_EXT_GUI "clap.gui"
/* Strings naming the kind of native window in clap_window.api. */
#define CLAP_WINDOW_API_WIN32 "win32"
#define CLAP_WINDOW_API_COCOA "cocoa"
#define CLAP_WINDOW_API_X11 "x11"
#define CLAP_WINDOW_API_WAYLAND "wayland"

typedef void* clap_hwnd;
typedef void* clap_nsview;
/* Holds an X window id, which Xlib types as unsigned long. */
typedef unsigned long clap_xwnd;

typedef struct clap_window {
    const char* api;
    /* Which member holds the window is decided by api. For example, with "x11", x11 holds the
       window id. */
    union {
        clap_nsview cocoa;
        clap_xwnd x11;
        clap_hwnd win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints {
    /* How the host may resize the editor. */
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    /* Used only when preserve_aspect_ratio is true. For example, 16 and 9 keep a 16:9 shape. */
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui {
    /* is_floating selects a window of the plug-in's own rather than one embedded in a host parent. */
    bool(CLAP_ABI* is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool(CLAP_ABI* get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    /* Comes before every other call of this record except is_api_supported and get_preferred_api.
       destroy ends it. */
    bool(CLAP_ABI* create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void(CLAP_ABI* destroy)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* set_scale)(const clap_plugin_t* plugin, double scale);
    bool(CLAP_ABI* get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_ABI* can_resize)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool(CLAP_ABI* adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_ABI* set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    /* For an embedded editor. The window's api matches the one given to create. */
    bool(CLAP_ABI* set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool(CLAP_ABI* set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void(CLAP_ABI* suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool(CLAP_ABI* show)(const clap_plugin_t* plugin);
    bool(CLAP_ABI* hide)(const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui {
    void(CLAP_ABI* resize_hints_changed)(const clap_host_t* host);
    bool(CLAP_ABI* request_resize)(const clap_host_t* host, uint32_t width, uint32_t height);
    bool(CLAP_ABI* request_show)(const clap_host_t* host);
    bool(CLAP_ABI* request_hide)(const clap_host_t* host);
    /* was_destroyed true means the editor is gone and must be created again before it can be
       shown. */
    void(CLAP_ABI* closed)(const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;

/* --------------------------------------------------------------------- log */

#define CLAP_EXT_LOG "clap.log"

typedef int32_t clap_log_severity;
enum {
    /* Severities for clap_host_log.log. The two MISBEHAVING levels report a broken peer, not the
       caller itself. */
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

typedef struct clap_host_log {
    /* msg is a null-terminated message. */
    void(CLAP_ABI* log)(const clap_host_t* host, clap_log_severity severity, const char* msg);
} clap_host_log_t;

/* ------------------------------------------------------------ thread-check */

#define CLAP_EXT_THREAD_CHECK "clap.thread-check"

typedef struct clap_host_thread_check {
    /* Each returns whether the calling thread is the host's main or audio thread. */
    bool(CLAP_ABI* is_main_thread)(const clap_host_t* host);
    bool(CLAP_ABI* is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

#ifdef __cplusplus
}
#endif

/* ----------------------------------------------------- layout checks (LP64) */

#ifdef __cplusplus
#define CLAP_ABI_ASSERT(cond, what) static_assert(cond, what)
#else
/* C11 keyword, used when compiling as C. */
#define CLAP_ABI_ASSERT(cond, what) _Static_assert(cond, what)
#endif

#if UINTPTR_MAX == 0xffffffffffffffffu
/* Three 4-byte members with no padding: 12 bytes. */
CLAP_ABI_ASSERT(sizeof(clap_version_t) == 12, "clap_version_t");
/* 12 bytes of version, 4 of padding, then three 8-byte pointers: 40. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_entry_t) == 40, "clap_plugin_entry_t");
/* Padding after the version puts the first pointer on an 8-byte boundary. */
CLAP_ABI_ASSERT(offsetof(clap_plugin_entry_t, init) == 16, "clap_plugin_entry_t.init");
/* 16 bytes of version with padding, then nine 8-byte pointers: 88. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_descriptor_t) == 88, "clap_plugin_descriptor_t");
CLAP_ABI_ASSERT(offsetof(clap_plugin_descriptor_t, id) == 16, "clap_plugin_descriptor_t.id");
/* Two data pointers and ten function pointers, all 8 bytes each: 96. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_t) == 96, "clap_plugin_t");
/* Version and padding take 16 bytes, then data pointer, four strings and four callbacks: 16 + 9 ×
   8 = 88. */
CLAP_ABI_ASSERT(sizeof(clap_host_t) == 88, "clap_host_t");
CLAP_ABI_ASSERT(offsetof(clap_host_t, host_data) == 16, "clap_host_t.host_data");
/* 4 + 4 + 2 + 2 + 4 = 16, with no padding. */
CLAP_ABI_ASSERT(sizeof(clap_event_header_t) == 16, "clap_event_header_t");
/* size and time take bytes 0–7, so space_id starts at 8. */
CLAP_ABI_ASSERT(offsetof(clap_event_header_t, space_id) == 8, "clap_event_header_t.space_id");
CLAP_ABI_ASSERT(offsetof(clap_event_header_t, flags) == 12, "clap_event_header_t.flags");
/* Header 16, param_id 4, padding 4, cookie 8, note_id 4, three int16s 6, padding 6, value 8: 56. */
CLAP_ABI_ASSERT(sizeof(clap_event_param_value_t) == 56, "clap_event_param_value_t");
/* param_id ends at 20, so 4 bytes of padding put the cookie at 24. */
CLAP_ABI_ASSERT(offsetof(clap_event_param_value_t, cookie) == 24, "clap_event_param_value_t.cookie");
/* Cookie ends at 32, note_id at 36, port_index and channel at 40. */
CLAP_ABI_ASSERT(offsetof(clap_event_param_value_t, key) == 40, "clap_event_param_value_t.key");
/* key ends at 42, so padding to the next multiple of 8 puts value at 48. */
CLAP_ABI_ASSERT(offsetof(clap_event_param_value_t, value) == 48, "clap_event_param_value_t.value");
/* Header 16 plus param_id 4. Alignment is only 4, so there is no tail padding: 20. */
CLAP_ABI_ASSERT(sizeof(clap_event_param_gesture_t) == 20, "clap_event_param_gesture_t");
/* 16 + 4 flags + 4 padding + nine 8-byte fields (ends at 96) + bar_number 4 + two uint16s 4 = 104. */
CLAP_ABI_ASSERT(sizeof(clap_event_transport_t) == 104, "clap_event_transport_t");
/* flags ends at 20, so padding puts the first 8-byte field at 24. */
CLAP_ABI_ASSERT(offsetof(clap_event_transport_t, song_pos_beats) == 24, "clap_event_transport_t.song_pos_beats");
/* song_pos_beats through bar_start are nine 8-byte fields from 24 to 96. */
CLAP_ABI_ASSERT(offsetof(clap_event_transport_t, bar_number) == 96, "clap_event_transport_t.bar_number");
/* Two pointers, two uint32s and one uint64: 32. */
CLAP_ABI_ASSERT(sizeof(clap_audio_buffer_t) == 32, "clap_audio_buffer_t");
/* steady_time 8, frames_count 4 + padding 4, three pointers 24, two counts 8, two pointers 16: 64. */
CLAP_ABI_ASSERT(sizeof(clap_process_t) == 64, "clap_process_t");
CLAP_ABI_ASSERT(offsetof(clap_process_t, audio_inputs_count) == 40, "clap_process_t.audio_inputs_count");
CLAP_ABI_ASSERT(offsetof(clap_process_t, in_events) == 48, "clap_process_t.in_events");
/* id 4 + name 256 puts flags at 260. channel_count ends at 268, then padding, port_type 8,
   in_place_pair 4, tail padding 4: 288. */
CLAP_ABI_ASSERT(sizeof(clap_audio_port_info_t) == 288, "clap_audio_port_info_t");
CLAP_ABI_ASSERT(offsetof(clap_audio_port_info_t, flags) == 260, "clap_audio_port_info_t.flags");
/* channel_count ends at 268, and padding to 8 puts port_type at 272. */
CLAP_ABI_ASSERT(offsetof(clap_audio_port_info_t, port_type) == 272, "clap_audio_port_info_t.port_type");
/* id 4, flags 4, cookie 8, name 256, module 1024, three doubles 24: 1320. */
CLAP_ABI_ASSERT(sizeof(clap_param_info_t) == 1320, "clap_param_info_t");
CLAP_ABI_ASSERT(offsetof(clap_param_info_t, name) == 16, "clap_param_info_t.name");
/* 16 + 256 = 272. */
CLAP_ABI_ASSERT(offsetof(clap_param_info_t, module) == 272, "clap_param_info_t.module");
/* 272 + 1024 = 1296. */
CLAP_ABI_ASSERT(offsetof(clap_param_info_t, min_value) == 1296, "clap_param_info_t.min_value");
/* flags 8, name 256, color 4, audio_channel_count 4, pointer 8: 280. */
CLAP_ABI_ASSERT(sizeof(clap_track_info_t) == 280, "clap_track_info_t");
CLAP_ABI_ASSERT(offsetof(clap_track_info_t, color) == 264, "clap_track_info_t.color");
/* Three uint32s and 256 chars, aligned to 4: 268. */
CLAP_ABI_ASSERT(sizeof(clap_note_port_info_t) == 268, "clap_note_port_info_t");
/* 256 chars and three int16s, aligned to 2: 262. */
CLAP_ABI_ASSERT(sizeof(clap_note_name_t) == 262, "clap_note_name_t");
/* An 8-byte api pointer and an 8-byte union: 16. */
CLAP_ABI_ASSERT(sizeof(clap_window_t) == 16, "clap_window_t");
/* Three bools, 1 byte of padding, two uint32s: 12. */
CLAP_ABI_ASSERT(sizeof(clap_gui_resize_hints_t) == 12, "clap_gui_resize_hints_t");
/* Six function pointers. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_params_t) == 48, "clap_plugin_params_t");
/* Fifteen function pointers. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_gui_t) == 120, "clap_plugin_gui_t");
/* One function pointer. */
CLAP_ABI_ASSERT(sizeof(clap_plugin_posix_fd_support_t) == 8, "clap_plugin_posix_fd_support_t");
/* Three function pointers. */
CLAP_ABI_ASSERT(sizeof(clap_host_posix_fd_support_t) == 24, "clap_host_posix_fd_support_t");
#endif

#endif /* QUORVEL_CLAP_ABI_H */
