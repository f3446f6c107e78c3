/*
 * Exercises a single-producer, single-consumer edit queue: push adds a ParamEdit and returns false
 * when it does not fit, and drain hands the queued edits in order to a callback that returns
 * whether it took each one. Refused edits stay queued for the next drain, the capacity is 65535
 * edits, and a full queue admits gesture begins and ends only in pairs. The last case runs push
 * and drain on two threads while the ring wraps several times.
 */
#include "clap/EditQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using quorvel::clap::EditQueue;
using quorvel::clap::ParamEdit;

// The value defaults to 0 because most cases only follow the parameter index.
ParamEdit valueEdit (int index, double value = 0.0)
{
    return { ParamEdit::Kind::value, index, value };
}

// Accepts every edit and returns the indices in delivery order.
std::vector<int> drainIndices (EditQueue& queue)
{
    std::vector<int> indices;
    queue.drain ([&] (const ParamEdit& edit)
    {
        indices.push_back (edit.parameterIndex);
        return true;
    });
    return indices;
}

TEST (ClapEditQueue, DeliversEditsInOrderAndEmpties)
{
    EditQueue queue;
    queue.push ({ ParamEdit::Kind::gestureBegin, 3, 0.0 });
    queue.push (valueEdit (3, 0.25));
    queue.push ({ ParamEdit::Kind::gestureEnd, 3, 0.0 });

    std::vector<ParamEdit> delivered;
    queue.drain ([&] (const ParamEdit& edit)
    {
        delivered.push_back (edit);
        return true;
    });

    ASSERT_EQ (delivered.size(), 3u);
    EXPECT_EQ (delivered[0].kind, ParamEdit::Kind::gestureBegin);
    EXPECT_EQ (delivered[1].kind, ParamEdit::Kind::value);
    EXPECT_DOUBLE_EQ (delivered[1].value, 0.25);
    EXPECT_EQ (delivered[2].kind, ParamEdit::Kind::gestureEnd);
    EXPECT_EQ (queue.size(), 0);
}

TEST (ClapEditQueue, AnEditTheHostRefusesStaysQueued)
{
    EditQueue queue;
    for (int i = 0; i < 4; ++i)
        queue.push (valueEdit (i));

    int accepted = 0;
    // The callback accepts the first two edits and refuses every one after (++accepted reaches 3,
    // then 4), so edits 2 and 3 stay queued in their order.
    queue.drain ([&] (const ParamEdit&) { return ++accepted <= 2; });

    EXPECT_EQ (queue.size(), 2);
    EXPECT_EQ (drainIndices (queue), (std::vector<int> { 2, 3 }));
}

TEST (ClapEditQueue, HoldsAtMost65535AndDropsFurtherEditsUntilDrained)
{
    EditQueue queue;
    for (int i = 0; i < EditQueue::capacity; ++i)
        ASSERT_TRUE (queue.push (valueEdit (i)));

    EXPECT_EQ (queue.size(), 65535);
    // The push beyond capacity fails and leaves the size unchanged.
    EXPECT_FALSE (queue.push (valueEdit (-1)));
    EXPECT_EQ (queue.size(), 65535);

    const auto indices = drainIndices (queue);
    ASSERT_EQ (indices.size(), 65535u);
    EXPECT_EQ (indices.front(), 0);
    EXPECT_EQ (indices.back(), 65534); // the dropped edit never shows up

    // Once a drain has emptied the queue, pushes succeed again.
    EXPECT_TRUE (queue.push (valueEdit (7)));
    EXPECT_EQ (drainIndices (queue), (std::vector<int> { 7 }));
}

// However little room is left, the host never gets a gesture's begin without its end: with
// one slot only the value fits, with two the begin and the end, with three all of it.
TEST (ClapEditQueue, AFullQueueNeverSplitsAGesture)
{
    // The rows show the rule: a begin gets in only when a slot remains for its end, and while a
    // gesture is open a value gets in only if it leaves that slot free; with one slot the begin is
    // refused and so is the end that has no begin.
    const struct
    {
        int freeSlots;
        std::vector<ParamEdit::Kind> delivered;
    } rows[] = {
        { 0, {} },
        { 1, { ParamEdit::Kind::value } },
        { 2, { ParamEdit::Kind::gestureBegin, ParamEdit::Kind::gestureEnd } },
        { 3, { ParamEdit::Kind::gestureBegin, ParamEdit::Kind::value, ParamEdit::Kind::gestureEnd } },
    };
    for (const auto& row : rows)
    {
        EditQueue queue;
        for (int i = 0; i < EditQueue::capacity - row.freeSlots; ++i)
            ASSERT_TRUE (queue.push (valueEdit (0)));

        queue.push ({ ParamEdit::Kind::gestureBegin, 5, 0.0 });
        queue.push (valueEdit (5, 0.5));
        queue.push ({ ParamEdit::Kind::gestureEnd, 5, 0.0 });

        std::vector<ParamEdit::Kind> delivered;
        queue.drain ([&] (const ParamEdit& edit)
        {
            // The filler edits use index 0, so only the gesture under test is collected.
            if (edit.parameterIndex == 5)
                delivered.push_back (edit.kind);
            return true;
        });
        EXPECT_EQ (delivered, row.delivered) << row.freeSlots << " free slots";

        // Values never take the room an open gesture keeps for its end.
        queue.push ({ ParamEdit::Kind::gestureBegin, 6, 0.0 });
        // Values for the open gesture 6 are pushed until one is refused; the end must still fit
        // and leave the queue exactly full.
        while (queue.push (valueEdit (6)))
        {
        }
        EXPECT_TRUE (queue.push ({ ParamEdit::Kind::gestureEnd, 6, 0.0 }));
        EXPECT_EQ (queue.size(), EditQueue::capacity);
    }
}

TEST (ClapEditQueue, OneProducerAndOneConsumerOnTwoThreadsLoseNothing)
{
    EditQueue queue;
    constexpr int total = 200000; // several times the capacity, so the ring wraps

    std::thread producer ([&]
    {
        // Each refused push is retried after a yield, so every index is queued exactly once.
        for (int i = 0; i < total; ++i)
            while (! queue.push (valueEdit (i)))
                std::this_thread::yield();
    });

    int expected = 0;
    bool inOrder = true;
    while (expected < total)
    {
        queue.drain ([&] (const ParamEdit& edit)
        {
            // inOrder holds only while each delivered index equals the count delivered so far,
            // which catches any lost, repeated or reordered edit.
            inOrder = inOrder && edit.parameterIndex == expected;
            ++expected;
            return true;
        });
        std::this_thread::yield();
    }

    producer.join();
    EXPECT_TRUE (inOrder);
    // After the join the consumer has taken all 200000 edits, so nothing can be left.
    EXPECT_EQ (queue.size(), 0);
}
} // namespace
