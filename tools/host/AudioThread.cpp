#include "AudioThread.h"

namespace quorvel::host
{
AudioThread::AudioThread()
    : worker ([this] { loop(); })
{
}

AudioThread::~AudioThread()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}

void AudioThread::run (const std::function<void()>& job)
{
    std::unique_lock<std::mutex> lock (mutex);
    pending = &job;
    finished = false;
    wake.notify_one();
    done.wait (lock, [this] { return finished; });
}

void AudioThread::loop()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        wake.wait (lock, [this] { return quit || pending != nullptr; });

        if (pending != nullptr)
        {
            const auto* job = pending;
            pending = nullptr;
            lock.unlock();
            (*job)();
            lock.lock();
            finished = true;
            done.notify_one();
        }
        else if (quit)
        {
            return;
        }
    }
}
} // namespace quorvel::host
