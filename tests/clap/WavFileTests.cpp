// Our host's WAVE files: 32-bit float, laid out as that format asks (fmt chunk with its
// extension size, fact chunk with the frame count), and read back as written.
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
uint32_t u32At (const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy (&v, bytes.data() + offset, 4);
    return v;
}

uint16_t u16At (const std::vector<uint8_t>& bytes, size_t offset)
{
    uint16_t v = 0;
    std::memcpy (&v, bytes.data() + offset, 2);
    return v;
}

TEST (HostWavFile, FloatFilesCarryTheExtensionSizeAndAFactChunk)
{
    quorvel::host::AudioData audio;
    audio.sampleRate = 48000.0;
    audio.channels = { { 0.5f, -1.0f, 0.25f }, { 1.0f, 0.0f, -0.125f } };

    const auto path = "/tmp/quorvel-wav-test-" + std::to_string (::getpid()) + ".wav";
    std::string error;
    ASSERT_TRUE (quorvel::host::writeWav (path, audio, error)) << error;

    std::ifstream file (path, std::ios::binary);
    const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    // RIFF header, fmt chunk of 18 bytes ending in a zero extension size, fact chunk, data.
    ASSERT_EQ (bytes.size(), 58u + 24u);
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ (u32At (bytes, 4), bytes.size() - 8);
    EXPECT_EQ (std::string (bytes.begin() + 12, bytes.begin() + 16), "fmt ");
    EXPECT_EQ (u32At (bytes, 16), 18u);
    EXPECT_EQ (u16At (bytes, 20), 3u);  // IEEE float
    EXPECT_EQ (u16At (bytes, 22), 2u);  // channels
    EXPECT_EQ (u32At (bytes, 24), 48000u);
    EXPECT_EQ (u32At (bytes, 28), 48000u * 8u);
    EXPECT_EQ (u16At (bytes, 32), 8u);  // block align
    EXPECT_EQ (u16At (bytes, 34), 32u); // bits
    EXPECT_EQ (u16At (bytes, 36), 0u);  // extension size
    EXPECT_EQ (std::string (bytes.begin() + 38, bytes.begin() + 42), "fact");
    EXPECT_EQ (u32At (bytes, 42), 4u);
    EXPECT_EQ (u32At (bytes, 46), 3u); // frames
    EXPECT_EQ (std::string (bytes.begin() + 50, bytes.begin() + 54), "data");
    EXPECT_EQ (u32At (bytes, 54), 24u);

    quorvel::host::AudioData readBack;
    ASSERT_TRUE (quorvel::host::readWav (path, readBack, error)) << error;
    EXPECT_EQ (readBack.sampleRate, 48000.0);
    EXPECT_EQ (readBack.channels, audio.channels);
    std::remove (path.c_str());
}
} // namespace
