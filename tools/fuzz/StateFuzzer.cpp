// Feeds arbitrary bytes to setStateInformation and checks what a hostile project file
// must never do: crash, corrupt memory, or leave the processor in a state that does not
// save and load back to itself. Sanitizer reports and leaks come from the build flags.

#include "processor/ParameterIds.h"
#include "processor/QuorvelVerbProcessor.h"
#include "processor/StateText.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
struct Snapshot
{
    std::array<float, 14> parameters {};
    int theme = 0;
    float uiScale = 0.0f;
    int preset = 0;
};

Snapshot snapshotOf (quorvel::QuorvelVerbProcessor& processor)
{
    Snapshot s;
    for (size_t i = 0; i < quorvel::ids::all.size(); ++i)
        s.parameters[i] = processor.apvts.getRawParameterValue (quorvel::ids::all[i])->load();
    s.theme = processor.theme.load();
    s.uiScale = processor.uiScale.load();
    s.preset = processor.currentPreset.load();
    return s;
}

bool sameFloat (float a, float b)
{
    return a == b || (std::isnan (a) && std::isnan (b));
}

bool operator== (const Snapshot& a, const Snapshot& b)
{
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i] != b.parameters[i])
            return false;
    return a.theme == b.theme && sameFloat (a.uiScale, b.uiScale) && a.preset == b.preset;
}

// A load leaves a parameter alone when the framework's approximate comparison finds the
// loaded value equal to the one it holds, so a value a step or two away from a fresh
// processor's may reload as the fresh one. Every other difference is a fault.
bool reloadsTheSame (const Snapshot& loaded, const Snapshot& fresh, const Snapshot& reloaded)
{
    for (size_t i = 0; i < loaded.parameters.size(); ++i)
    {
        const auto expected = loaded.parameters[i];
        const auto actual = reloaded.parameters[i];
        const bool keptFresh = actual == fresh.parameters[i] && juce::approximatelyEqual (expected, actual);

        if (actual != expected && ! keptFresh)
            return false;
    }
    return reloaded.theme == loaded.theme && sameFloat (reloaded.uiScale, loaded.uiScale)
           && reloaded.preset == loaded.preset;
}

// Whether a block our save wrote holds more elements or attributes than a load takes. In the
// framework's written text every element starts with '<' and a name, every attribute with
// '="' (quotes inside values are written as references).
bool outgrewTheLimits (const juce::MemoryBlock& saved)
{
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8);
    int elements = 0;
    int attributes = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '<' && p[1] != '/' && p[1] != '?')
            ++elements;
        else if (*p == '=' && p[1] == '"')
            ++attributes;
    }
    return elements > quorvel::kMaxStateElements || attributes > quorvel::kMaxStateAttributes;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::abort();
}

// Starts each input from a state that is not the default one, so that "unchanged" and
// "reset to default" can be told apart.
void giveNonDefaultState (quorvel::QuorvelVerbProcessor& processor)
{
    processor.setCurrentProgram (7);
    processor.apvts.getParameter (quorvel::ids::bypass)->setValueNotifyingHost (1.0f);
    processor.theme.store (1);
    processor.uiScale.store (1.5f);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never shut down: JUCE's own statics are gone by the time exit handlers would run it.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    const auto sizeInBytes = static_cast<int> (size);

    // Which reader, if any, takes the block, found on a processor of its own.
    bool taken = false;
    {
        quorvel::QuorvelVerbProcessor probe;
        giveNonDefaultState (probe);
        taken = probe.restoreState (data, sizeInBytes);
    }

    quorvel::QuorvelVerbProcessor processor;
    giveNonDefaultState (processor);

    const auto before = snapshotOf (processor);
    juce::MemoryBlock savedBefore;
    processor.getStateInformation (savedBefore);

    processor.setStateInformation (data, sizeInBytes);

    const auto loaded = snapshotOf (processor);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    if (! taken)
    {
        if (! (loaded == before))
            fail ("a block that no reader takes changed the processor");
        if (saved != savedBefore)
            fail ("a block that no reader takes changed the saved state");
        return 0;
    }

    // Whatever loaded must save and load back to the same values. The blocks themselves may
    // differ: a loaded text that did not change a parameter stays in the tree as written.
    quorvel::QuorvelVerbProcessor reloaded;
    const auto fresh = snapshotOf (reloaded);

    if (! reloaded.restoreState (saved.getData(), static_cast<int> (saved.getSize())))
    {
        // A save adds what the loaded text lacked (the three root attributes, missing parameter
        // children with their values), so a text at the element or attribute limit can save to
        // one just beyond it. Any other refusal of a saved block is a fault.
        if (! outgrewTheLimits (saved))
            fail ("a saved state is refused when loaded again");
        return 0;
    }

    if (! reloadsTheSame (loaded, fresh, snapshotOf (reloaded)))
    {
        const auto again = snapshotOf (reloaded);
        for (size_t i = 0; i < again.parameters.size(); ++i)
            if (again.parameters[i] != loaded.parameters[i])
                std::fprintf (stderr, "%s: loaded %.9g, reloaded %.9g\n", quorvel::ids::all[i],
                              static_cast<double> (loaded.parameters[i]), static_cast<double> (again.parameters[i]));
        std::fprintf (stderr, "theme %d/%d scale %.9g/%.9g preset %d/%d\n", loaded.theme, again.theme,
                      static_cast<double> (loaded.uiScale), static_cast<double> (again.uiScale), loaded.preset, again.preset);
        std::fprintf (stderr, "%s\n", static_cast<const char*> (saved.getData()) + 8);
        fail ("a loaded state does not load back to the same values");
    }

    return 0;
}
