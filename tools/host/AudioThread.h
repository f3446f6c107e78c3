#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvel::host
{
// The host's audio thread: runs one job at a time. `run` waits for the job to finish, so the
// caller sees everything it did; `start` returns at once (for a job that streams until told to
// stop) and `wait` joins it.
class AudioThread
{
public:
    AudioThread();
    ~AudioThread();

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;

    void run (const std::function<void()>& job);
    void start (std::function<void()> job);
    void wait();
    std::thread::id id() const noexcept { return worker.get_id(); }

private:
    void loop();

    std::mutex mutex;
    std::condition_variable wake, done;
    std::function<void()> pending;
    bool busy = false;
    bool quit = false;
    std::thread worker;
};
} // namespace quorvel::host
