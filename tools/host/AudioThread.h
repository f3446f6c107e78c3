#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvel::host
{
// The host's audio thread: runs one job at a time, and `run` waits for it to finish, so the
// caller sees everything the job did.
class AudioThread
{
public:
    AudioThread();
    ~AudioThread();

    AudioThread (const AudioThread&) = delete;
    AudioThread& operator= (const AudioThread&) = delete;

    void run (const std::function<void()>& job);
    std::thread::id id() const noexcept { return worker.get_id(); }

private:
    void loop();

    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void()>* pending = nullptr;
    bool finished = false;
    bool quit = false;
    std::thread worker;
};
} // namespace quorvel::host
