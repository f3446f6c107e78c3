/*
 * In-memory clap_ostream_t and clap_istream_t: the context pointer leads each static callback back
 * to its object, every call is counted, failed ones too, and a limit can cap how many bytes one
 * call moves.
 */
#include "MemoryStreams.h"

#include <algorithm>
#include <cstring>

namespace quorvel::host
{
MemoryOutputStream::MemoryOutputStream (size_t maxBytesPerWrite)
    : chunkLimit (maxBytesPerWrite)
{
    stream.ctx = this;
    stream.write = &MemoryOutputStream::write;
}

int64_t MemoryOutputStream::write (const clap_ostream_t* s, const void* buffer, uint64_t size)
{
    auto& self = *static_cast<MemoryOutputStream*> (s->ctx);
    ++self.calls;

    if (buffer == nullptr)
        return -1;

    // With a limit of 4, a 10-byte write keeps 4 bytes and returns 4, and the caller must write
    // the other 6.
    const auto count = self.chunkLimit > 0 ? std::min<uint64_t> (size, self.chunkLimit) : size;
    const auto* first = static_cast<const uint8_t*> (buffer);
    self.bytes.insert (self.bytes.end(), first, first + count);
    return static_cast<int64_t> (count);
}

MemoryInputStream::MemoryInputStream (std::vector<uint8_t> content, size_t maxBytesPerRead)
    : bytes (std::move (content)), chunkLimit (maxBytesPerRead)
{
    stream.ctx = this;
    stream.read = &MemoryInputStream::read;
}

int64_t MemoryInputStream::read (const clap_istream_t* s, void* buffer, uint64_t size)
{
    auto& self = *static_cast<MemoryInputStream*> (s->ctx);
    ++self.calls;

    if (buffer == nullptr || self.position >= self.failPosition)
        return -1;

    // Reads stop at the end of the content or at the fail position, whichever comes first. With 10
    // bytes, failAfter(6) and position 2, a 10-byte read gets 4 and the next call fails, while the
    // plain end of content returns 0.
    auto count = std::min<uint64_t> (size, std::min (self.bytes.size(), self.failPosition) - self.position);
    if (self.chunkLimit > 0)
        count = std::min<uint64_t> (count, self.chunkLimit);

    if (count > 0)
        std::memcpy (buffer, self.bytes.data() + self.position, count);

    self.position += count;
    return static_cast<int64_t> (count);
}
} // namespace quorvel::host
