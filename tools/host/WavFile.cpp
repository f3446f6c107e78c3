/*
 * Reads WAVE files into per-channel float arrays and writes them back as 32-bit float WAVE.
 * readWav loads the whole file, walks its chunks to find the format and the sample data, then
 * converts each interleaved sample to a float. writeWav builds the entire file in memory, header
 * first, and writes it in one call. The helpers read and write little-endian integers, the byte
 * order of WAVE fields.
 */
#include "WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorvel::host
{
namespace
{
// Example: the bytes 0x10 0x00 0x00 0x00 read as 16.
uint32_t readU32 (const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t> (p[3]) << 24); }
uint16_t readU16 (const uint8_t* p) { return static_cast<uint16_t> (p[0] | (p[1] << 8)); }

void putU32 (std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back (static_cast<uint8_t> (v >> (8 * i)));
}

void putU16 (std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back (static_cast<uint8_t> (v));
    out.push_back (static_cast<uint8_t> (v >> 8));
}

void putTag (std::vector<uint8_t>& out, const char* tag) { out.insert (out.end(), tag, tag + 4); }
} // namespace

bool readWav (const std::string& path, AudioData& audio, std::string& error)
{
    std::ifstream file (path, std::ios::binary);

    if (! file)
    {
        error = "cannot open " + path;
        return false;
    }

    const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + " is not a WAVE file";
        return false;
    }

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    // pos starts past the 12-byte RIFF header; the loop stops once fewer than 8 bytes remain for a
    // chunk header.
    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const auto* chunk = bytes.data() + pos;
        const size_t size = readU32 (chunk + 4);
        // A chunk that claims more than the file holds is clamped, so a truncated data chunk still
        // yields the frames it has.
        const auto available = std::min (size, bytes.size() - pos - 8);

        if (std::memcmp (chunk, "fmt ", 4) == 0 && available >= 16)
        {
            format = readU16 (chunk + 8);
            channels = readU16 (chunk + 10);
            rate = readU32 (chunk + 12);
            // These offsets are 8 past the format-body offsets 0, 2, 4 and 14.
            bits = readU16 (chunk + 22);
            if (format == 0xfffe && available >= 26)
                format = readU16 (chunk + 32); // the sub-format's first two bytes
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            data = chunk + 8;
            dataSize = available;
        }

        // Chunks are padded to an even length, and the declared size, not the clamped one, decides
        // the next position. When the same chunk appears twice, the later one wins.
        pos += 8 + size + (size & 1);
    }

    const bool isFloat = format == 3 && (bits == 32 || bits == 64);
    const bool isPcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);

    if (data == nullptr || channels == 0 || rate == 0 || ! (isFloat || isPcm))
    {
        error = path + ": unsupported WAVE format";
        return false;
    }

    const size_t bytesPerSample = bits / 8;
    // A trailing partial frame is dropped: 1003 bytes of 16-bit stereo give 250 frames.
    const size_t frames = dataSize / (bytesPerSample * channels);
    audio.sampleRate = rate;
    audio.channels.assign (channels, std::vector<float> (frames));

    for (size_t i = 0; i < frames; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            const auto* s = data + (i * channels + c) * bytesPerSample;
            float value = 0.0f;

            if (isFloat && bits == 32)
                std::memcpy (&value, s, 4);
            else if (isFloat)
            {
                double d;
                std::memcpy (&d, s, 8);
                value = static_cast<float> (d);
            }
            else if (bits == 16)
                value = static_cast<int16_t> (readU16 (s)) / 32768.0f;
            else if (bits == 24)
                value = static_cast<float> (static_cast<int32_t> (static_cast<uint32_t> (s[0] << 8 | s[1] << 16 | s[2] << 24)) >> 8) / 8388608.0f;
            else
                value = static_cast<float> (static_cast<int32_t> (readU32 (s)) / 2147483648.0);

            audio.channels[c][i] = value;
        }
    }

    return true;
}

bool writeWav (const std::string& path, const AudioData& audio, std::string& error)
{
    const auto channels = static_cast<uint16_t> (audio.channels.size());
    const auto frames = audio.frames();
    // Every channel is taken to be as long as the first, whose size frames() reports.
    const auto dataBytes = static_cast<uint32_t> (frames * channels * 4);
    const auto rate = static_cast<uint32_t> (audio.sampleRate);

    // A format other than PCM carries the extension size in its fmt chunk (none here) and a
    // fact chunk with the frame count.
    std::vector<uint8_t> out;
    out.reserve (58 + dataBytes);
    putTag (out, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 58-byte header minus 8, plus the
    // data.
    putU32 (out, 50 + dataBytes);
    putTag (out, "WAVE");
    putTag (out, "fmt ");
    putU32 (out, 18);
    putU16 (out, 3); // IEEE float
    putU16 (out, channels);
    putU32 (out, rate);
    // Bytes per second here and bytes per frame next: stereo at 48000 Hz gives 384000 and 8.
    putU32 (out, rate * channels * 4);
    putU16 (out, static_cast<uint16_t> (channels * 4));
    putU16 (out, 32);
    putU16 (out, 0); // no extension
    putTag (out, "fact");
    putU32 (out, 4);
    putU32 (out, static_cast<uint32_t> (frames));
    putTag (out, "data");
    putU32 (out, dataBytes);

    for (size_t i = 0; i < frames; ++i)
    {
        for (const auto& channel : audio.channels)
        {
            uint8_t sample[4];
            // Floats are copied byte for byte, frame after frame, so the channels end up
            // interleaved.
            std::memcpy (sample, &channel[i], 4);
            out.insert (out.end(), sample, sample + 4);
        }
    }

    std::ofstream file (path, std::ios::binary);
    file.write (reinterpret_cast<const char*> (out.data()), static_cast<std::streamsize> (out.size()));

    // The stream's state also covers a file that failed to open, because writing to such a stream
    // fails as well.
    if (! file)
    {
        error = "cannot write " + path;
        return false;
    }

    return true;
}
} // namespace quorvel::host
