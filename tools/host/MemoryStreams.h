#pragma once

#include "clap/clap_abi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel::host
{
// A save stream into memory. `maxBytesPerWrite` > 0 makes it accept at most that many bytes
// per call, as some hosts' streams do.
class MemoryOutputStream
{
public:
    explicit MemoryOutputStream (size_t maxBytesPerWrite = 0);

    const clap_ostream_t* clapStream() const noexcept { return &stream; }
    const std::vector<uint8_t>& data() const noexcept { return bytes; }
    int writeCalls() const noexcept { return calls; }

private:
    static int64_t write (const clap_ostream_t* stream, const void* buffer, uint64_t size);

    clap_ostream_t stream {};
    std::vector<uint8_t> bytes;
    size_t chunkLimit;
    int calls = 0;
};

// A load stream over bytes in memory. `maxBytesPerRead` > 0 hands out at most that many
// bytes per call.
class MemoryInputStream
{
public:
    explicit MemoryInputStream (std::vector<uint8_t> content, size_t maxBytesPerRead = 0);

    // Hands out only the first `byteCount` bytes; every read after them fails, as a file that
    // cannot be read to the end.
    void failAfter (size_t byteCount) noexcept { failPosition = byteCount; }

    const clap_istream_t* clapStream() const noexcept { return &stream; }
    size_t bytesRead() const noexcept { return position; }
    int readCalls() const noexcept { return calls; }

private:
    static int64_t read (const clap_istream_t* stream, void* buffer, uint64_t size);

    clap_istream_t stream {};
    std::vector<uint8_t> bytes;
    size_t chunkLimit;
    size_t failPosition = SIZE_MAX;
    size_t position = 0;
    int calls = 0;
};
} // namespace quorvel::host
