#include <cstdint>

// Placeholder entry record until the CLAP adapter lands.
extern "C" __attribute__ ((visibility ("default"))) const struct
{
    uint32_t version[3];
    void* init;
    void* deinit;
    void* getFactory;
} clap_entry = { { 1, 2, 7 }, nullptr, nullptr, nullptr };
