#pragma once

#include "clap/ChangedParameterSet.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quorvel::clap
{
// One parameter edit made on the message thread, on its way to the host.
struct ParamEdit
{
    enum class Kind : uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    Kind kind = Kind::value;
    int parameterIndex = 0;
    double value = 0.0;
};

// Lock-free single-producer (message thread) single-consumer (process or flush) queue of
// parameter edits. When it is full, further edits are dropped until the consumer drains it,
// but a gesture is never split: a gesture's begin is queued only with room kept for its end,
// and the end of a gesture whose begin was dropped is dropped too.
class EditQueue
{
public:
    static constexpr int capacity = 65535;
    // Parameters whose gestures are tracked; gesture edits of other indices are dropped.
    static constexpr int maxParameters = ChangedParameterSet::maxParameters;

    EditQueue() : storage (static_cast<size_t> (capacity) + 1) {}

    // Producer side. Returns false when the edit was dropped.
    bool push (const ParamEdit& edit) noexcept
    {
        // The consumer only ever frees space, so this count can only be too low.
        const int freeSpace = fifo.getFreeSpace();

        if (edit.kind == ParamEdit::Kind::value)
            return freeSpace > reservedEnds && write (edit);

        if (edit.parameterIndex < 0 || edit.parameterIndex >= maxParameters)
            return false;

        auto& open = openGestures[static_cast<size_t> (edit.parameterIndex)];

        if (edit.kind == ParamEdit::Kind::gestureBegin)
        {
            if (freeSpace < reservedEnds + 2 || ! write (edit))
                return false;
            ++open;
            ++reservedEnds;
            return true;
        }

        // An end always finds the room its begin kept.
        if (open == 0 || ! write (edit))
            return false;
        --open;
        --reservedEnds;
        return true;
    }

    // Consumer side. Hands edits to `deliver` in order; an edit it refuses (returns false)
    // stays queued, together with everything after it.
    template <typename Deliver>
    void drain (Deliver&& deliver) noexcept
    {
        while (fifo.getNumReady() > 0)
        {
            int start1, size1, start2, size2;
            fifo.prepareToRead (1, start1, size1, start2, size2);
            const auto index = size1 > 0 ? start1 : start2;

            if (! deliver (storage[static_cast<size_t> (index)]))
                return;

            fifo.finishedRead (1);
        }
    }

    int size() const noexcept { return fifo.getNumReady(); }

private:
    bool write (const ParamEdit& edit) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            return false;

        storage[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = edit;
        return true;
    }

    juce::AbstractFifo fifo { capacity + 1 };
    std::vector<ParamEdit> storage;

    // Producer-side only: gestures begun and not yet ended, and the slots kept for their ends.
    std::array<int, maxParameters> openGestures {};
    int reservedEnds = 0;

    JUCE_DECLARE_NON_COPYABLE (EditQueue)
};
} // namespace quorvel::clap
