/*
 * Eight factory programs held as compile-time data, each a name and thirteen settings keyed by
 * parameter id. Choosing a program looks each id up in the processor's parameter tree, converts
 * the value to the host's 0 to 1 scale through that parameter's own range, and sends it. Nothing
 * here is checked at compile time: a misspelt id only trips an assertion once that program is
 * chosen.
 */
#pragma once

#include <array>

namespace quorvel
{
// One parameter setting of a factory program, in the parameter's own units.
struct PresetValue
{
    // Must equal a parameter id in the processor's tree, because the program change looks the
    // parameter up by this text each time.
    const char* id;
    // A plain value, not a normalised one: the program change passes it through the parameter's
    // convertTo0to1, so a switch such as mod_on is written as 0 or 1.
    float value;
};

// A factory program sets every parameter but bypass.
struct FactoryPreset
{
    // Returned by getProgramName for this entry's index.
    const char* name;
    // Exactly thirteen entries: with fewer initialisers, the trailing entries would be
    // value-initialised to a null id and a zero value.
    std::array<PresetValue, 13> values;
};

// The program number is the index into this table. Values stand in the host's parameter
// order without bypass, so a program change reaches the host in that order.
inline constexpr std::array<FactoryPreset, 8> kFactoryPresets { {
    { "Init",
      { { { "mix", 0.35f }, { "predelay", 20.0f }, { "decay", 3.0f }, { "size", 1.0f },
          { "damping", 6000.0f }, { "mod_depth", 0.5f }, { "mod_rate", 0.8f }, { "low_cut", 80.0f },
          { "high_cut", 9000.0f }, { "width", 1.0f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Big & Obvious",
      { { { "mix", 0.6f }, { "predelay", 0.0f }, { "decay", 8.0f }, { "size", 2.0f },
          { "damping", 9000.0f }, { "mod_depth", 0.5f }, { "mod_rate", 0.8f }, { "low_cut", 60.0f },
          { "high_cut", 12000.0f }, { "width", 1.5f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Vocal Plate",
      { { { "mix", 0.25f }, { "predelay", 40.0f }, { "decay", 1.8f }, { "size", 0.8f },
          { "damping", 7000.0f }, { "mod_depth", 0.4f }, { "mod_rate", 0.7f }, { "low_cut", 200.0f },
          { "high_cut", 9000.0f }, { "width", 1.0f }, { "duck", 0.3f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Drum Plate",
      { { { "mix", 0.2f }, { "predelay", 0.0f }, { "decay", 1.2f }, { "size", 0.7f },
          { "damping", 8000.0f }, { "mod_depth", 0.2f }, { "mod_rate", 1.0f }, { "low_cut", 250.0f },
          { "high_cut", 10000.0f }, { "width", 1.0f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Small Room",
      { { { "mix", 0.2f }, { "predelay", 5.0f }, { "decay", 0.7f }, { "size", 0.55f },
          { "damping", 5000.0f }, { "mod_depth", 0.2f }, { "mod_rate", 0.5f }, { "low_cut", 150.0f },
          { "high_cut", 8000.0f }, { "width", 0.8f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Lush Hall",
      { { { "mix", 0.35f }, { "predelay", 30.0f }, { "decay", 4.5f }, { "size", 1.4f },
          { "damping", 5000.0f }, { "mod_depth", 0.6f }, { "mod_rate", 0.6f }, { "low_cut", 120.0f },
          { "high_cut", 8000.0f }, { "width", 1.2f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "Ducked Vocal Wash",
      { { { "mix", 0.4f }, { "predelay", 60.0f }, { "decay", 6.0f }, { "size", 1.2f },
          { "damping", 5500.0f }, { "mod_depth", 0.6f }, { "mod_rate", 0.4f }, { "low_cut", 200.0f },
          { "high_cut", 8000.0f }, { "width", 1.2f }, { "duck", 0.6f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
    { "80s Cathedral",
      { { { "mix", 0.45f }, { "predelay", 50.0f }, { "decay", 12.0f }, { "size", 2.0f },
          { "damping", 4000.0f }, { "mod_depth", 0.7f }, { "mod_rate", 0.5f }, { "low_cut", 100.0f },
          { "high_cut", 7000.0f }, { "width", 1.3f }, { "duck", 0.0f }, { "mod_shape", 0.0f },
          { "mod_on", 1.0f } } } },
} };
} // namespace quorvel
