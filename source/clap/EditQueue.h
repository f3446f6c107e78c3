#pragma once

#include <juce_core/juce_core.h>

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
// parameter edits. When it is full, further edits are dropped until the consumer drains it.
class EditQueue
{
public:
    static constexpr int capacity = 65535;

    EditQueue() : storage (static_cast<size_t> (capacity) + 1) {}

    // Producer side. Returns false when the edit was dropped.
    bool push (const ParamEdit& edit) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            return false;

        storage[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = edit;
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
    juce::AbstractFifo fifo { capacity + 1 };
    std::vector<ParamEdit> storage;

    JUCE_DECLARE_NON_COPYABLE (EditQueue)
};
} // namespace quorvel::clap
