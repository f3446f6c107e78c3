#pragma once

namespace quorvel
{
class QuorvelVerbProcessor;

// Largest state block that is read at all. A saved state is under 1 KiB; anything near this
// size is no state of ours, and refusing it unread bounds the time and memory of a load.
inline constexpr int kMaxStateBlockBytes = 1 << 20;

// Loads the framework's XML state block. Returns false, having changed nothing, when the
// block is not one (too short, wrong magic, no text, XML that does not parse or has
// another root tag).
bool loadXmlStateBlock (QuorvelVerbProcessor& processor, const void* data, int sizeInBytes);

// Imports the length-prefixed JSON state block. Returns false, having changed nothing,
// unless the block holds a JSON object with a "params" object.
bool importJsonStateBlock (QuorvelVerbProcessor& processor, const void* data, int sizeInBytes);
} // namespace quorvel
