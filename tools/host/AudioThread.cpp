/*
 * Runs jobs on a single worker thread. The worker sleeps on `wake` until a job is pending or
 * `quit` is set. `start` waits for the previous job, stores the new one and sets `busy`. The
 * worker runs the job without holding the lock, then clears `busy` and signals `done`, which
 * `wait` blocks on.
 */
#include "AudioThread.h"

namespace quorvel::host
{
AudioThread::AudioThread()
    : worker ([this] { loop(); })
{
}

AudioThread::~AudioThread()
{
    // Lets a running job finish before `quit` is set.
    wait();
    {
        std::lock_guard<std::mutex> lock (mutex);
        quit = true;
    }
    wake.notify_one();
    worker.join();
}

void AudioThread::run (const std::function<void()>& job)
{
    // A reference: copying the caller's job could allocate, and free on the audio thread.
    start (std::cref (job));
    wait();
}

void AudioThread::start (std::function<void()> job)
{
    wait();
    std::lock_guard<std::mutex> lock (mutex);
    pending = std::move (job);
    busy = true;
    wake.notify_one();
}

void AudioThread::wait()
{
    std::unique_lock<std::mutex> lock (mutex);
    done.wait (lock, [this] { return ! busy; });
}

void AudioThread::loop()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        wake.wait (lock, [this] { return quit || pending != nullptr; });

        if (pending != nullptr)
        {
            auto job = std::move (pending);
            pending = nullptr;
            // Unlocking here lets `wait` and `start` take the mutex while the job runs.
            lock.unlock();
            job();
            lock.lock();
            busy = false;
            done.notify_all();
        }
        else if (quit)
        {
            return;
        }
    }
}
} // namespace quorvel::host
