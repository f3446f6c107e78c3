/*
 * Shared helpers for the CLAP tests: loading the built plug-in and making instances that report
 * failures through gtest, building and reading the framework's XML state block, making test
 * signals and measuring rendered audio, setting parameters through params.flush, running a job in
 * a forked child under a deadline, and capturing standard output at the descriptor level.
 * LoadedPlugin owns the library, and ClapInstanceTest makes one instance from it in SetUp; because
 * the fixture declares plugin before instance, the instance is destroyed before the library it
 * came from.
 */
#include "ClapTestSupport.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test
{
// The order is compared with the host's parameter listing, so it must stay in that order.
const std::array<const char*, 14> kParamIds { "mix", "predelay", "decay", "size", "damping", "mod_depth", "mod_rate",
                                              "low_cut", "high_cut", "width", "duck", "bypass", "mod_shape", "mod_on" };

uint32_t clapIdOf (const std::string& paramId)
{
    // Worked example: "ab" gives 31 * 97 + 98 = 3105. Long ids wrap modulo 2^32, and each char
    // goes through unsigned char so that bytes above 127 add 128 to 255 instead of a negative
    // value.
    uint32_t h = 0;
    for (const char c : paramId)
        h = 31u * h + static_cast<unsigned char> (c);
    return h;
}

LoadedPlugin::LoadedPlugin() : LoadedPlugin (pluginPath()) {}

LoadedPlugin::LoadedPlugin (const std::string& path)
{
    std::string error;
    lib = host::PluginLibrary::open (path, error);
    // On failure lib stays null and the test goes on (ADD_FAILURE is not fatal); makeInstance then
    // returns null.
    if (lib == nullptr)
        ADD_FAILURE() << error;
}

std::unique_ptr<host::PluginInstance> LoadedPlugin::makeInstance (host::HostOptions options)
{
    if (lib == nullptr)
        return nullptr;

    std::string error;
    auto instance = host::PluginInstance::create (*lib, "", error, options);
    if (instance == nullptr)
        ADD_FAILURE() << error;
    else
        instance->host().setEchoLog (false);
    return instance;
}

void ClapInstanceTest::SetUp()
{
    instance = plugin.makeInstance (hostOptions());
    // A fatal failure in SetUp makes gtest skip the test body, so tests may use instance without
    // checking it.
    ASSERT_NE (instance, nullptr);
}

namespace
{
// Four magic bytes followed by the four-byte length.
constexpr size_t kXmlHeaderSize = 8;
} // namespace

std::vector<uint8_t> xmlStateBlock (const std::string& text)
{
    std::vector<uint8_t> block { 'V', 'C', '2', '!' };
    const auto length = static_cast<uint32_t> (text.size());
    // Little-endian, low byte first: "abc" gives 'V','C','2','!',3,0,0,0,'a','b','c',0, which is
    // 12 bytes.
    for (int i = 0; i < 4; ++i)
        block.push_back (static_cast<uint8_t> (length >> (8 * i)));
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

std::string xmlStateText (const std::vector<uint8_t>& block)
{
    if (block.size() <= kXmlHeaderSize)
        return {};
    // The length field is not read: the text is everything between the header and the final byte.
    // A 9-byte block therefore gives an empty string.
    return std::string (block.begin() + kXmlHeaderSize, block.end() - 1);
}

host::AudioData noise (double rate, size_t frames)
{
    host::AudioData audio;
    audio.sampleRate = rate;
    audio.channels = host::makeTestSignal ("noise", rate, frames);
    return audio;
}

void flushValue (host::PluginInstance& instance, clap_id id, double value)
{
    host::InputEventList in;
    host::OutputEventRecorder out;
    in.addParamValue (0, id, value);
    instance.flushParams (in, out);
}

double energy (const host::AudioData& audio, size_t channel, double fromSeconds, double toSeconds)
{
    const auto& samples = audio.channels.at (channel);
    // Seconds become sample indices by truncation and are clamped to the channel's length. For
    // example, 0.5 to 1.0 s at 48000 Hz sums samples 24000 to 47999. A range past the end, or one
    // with from after to, sums nothing and gives 0.
    const auto from = std::min (samples.size(), static_cast<size_t> (fromSeconds * audio.sampleRate));
    const auto to = std::min (samples.size(), static_cast<size_t> (toSeconds * audio.sampleRate));
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return sum;
}

bool allFinite (const host::AudioData& audio)
{
    for (const auto& channel : audio.channels)
        for (const float s : channel)
            if (! std::isfinite (s))
                return false;
    return true;
}

ChildOutcome runInChild (const std::function<int()>& job, std::chrono::milliseconds deadline)
{
    // Pending stdio output is flushed before the fork, so the child does not inherit a copy of it
    // and write it out a second time.
    std::fflush (nullptr);
    const pid_t child = fork();
    // If fork fails, the default outcome has finished false, which describe reports as a deadline.
    if (child < 0)
        return {};

    if (child == 0)
    {
        int code = 100;
        try
        {
            code = job();
        }
        catch (...)
        {
        }
        std::fflush (nullptr);
        // _exit skips atexit handlers and static destructors, so the child does not run the
        // parent's cleanup.
        _exit (code);
    }

    ChildOutcome outcome;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;

    for (;;)
    {
        // The parent polls every 10 ms with WNOHANG instead of blocking, so it can enforce the
        // deadline.
        if (waitpid (child, &status, WNOHANG) == child)
        {
            outcome.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= end)
        {
            kill (child, SIGKILL);
            // The blocking waitpid reaps the killed child. Finished stays false in this case.
            waitpid (child, &status, 0);
            return outcome;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    outcome.exited = WIFEXITED (status);
    // A child ended by a signal keeps exitCode -1.
    outcome.exitCode = outcome.exited ? WEXITSTATUS (status) : -1;
    outcome.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    return outcome;
}

std::string describe (const ChildOutcome& outcome)
{
    if (! outcome.finished)
        return "still running after the deadline";
    if (outcome.exited)
        return "exit code " + std::to_string (outcome.exitCode);
    return "killed by signal " + std::to_string (outcome.signal);
}

StdoutCapture::StdoutCapture()
{
    char name[] = "/tmp/quorvel-stdout-XXXXXX";
    // mkstemp fills in the XXXXXX in place, which is why the template is a writable array.
    const int fd = mkstemp (name);
    path = name;
    // Flushing first sends stdout output that was written before the capture to the old target.
    std::fflush (stdout);
    savedFd = dup (1);
    dup2 (fd, 1);
    // After dup2, descriptor 1 refers to the temporary file, so the extra descriptor can be
    // closed.
    close (fd);
}

StdoutCapture::~StdoutCapture()
{
    finish();
}

std::string StdoutCapture::finish()
{
    // The destructor also calls finish, so stdout is restored even when a test never calls it. A
    // second call returns empty.
    if (finished)
        return {};
    finished = true;
    // Flushing here lands buffered output in the file before it is read back.
    std::fflush (stdout);
    dup2 (savedFd, 1);
    close (savedFd);
    std::ifstream file (path);
    std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    std::remove (path.c_str());
    return text;
}
} // namespace quorvel::test
