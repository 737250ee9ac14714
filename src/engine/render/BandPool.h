#pragma once
// A fixed set of worker threads that each run one band of the same job; the rasteriser gives each
// band a slice of the frame's rows.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

// A fixed set of workers that each draw one band of rows of the same frame.
class BandPool {
public:
    ~BandPool() { Resize(0); }

    void Resize(int workers) {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        for (auto& t : _threads)
            t.join();
        _threads.clear();
        _stop = false;
        // New workers start from the current generation, or they would run a job that is not there.
        for (int i = 0; i < workers; ++i)
            _threads.emplace_back([this, i, g = _generation] { Work(i + 1, g); });
    }
    int Workers() const { return static_cast<int>(_threads.size()); }

    // Runs job(band) for every band 0..Workers(); band 0 on the calling thread.
    void Run(const std::function<void(int)>& job) {
        {
            std::lock_guard lock(_mutex);
            _job = &job;
            _pending = Workers();
            ++_generation;
        }
        _wake.notify_all();
        job(0);
        std::unique_lock lock(_mutex);
        _done.wait(lock, [&] { return _pending == 0; });
        _job = nullptr;
    }

private:
    void Work(int band, uint64_t seen) {
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stop || _generation != seen; });
                if (_stop) return;
                seen = _generation;
                job = _job;
            }
            (*job)(band);
            {
                std::lock_guard lock(_mutex);
                --_pending;
            }
            _done.notify_one();
        }
    }

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _job = nullptr;
    int _pending = 0;
    uint64_t _generation = 0;
    bool _stop = false;
};

} // namespace Engine
