// The search's threads: one job run on every thread at once, and a barrier
// for jobs that go through a list's parts in step.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace level_check {

// `jobs` threads, or one a core when `jobs` is 0.
inline int crew_size(int jobs) {
    if (jobs > 0) {
        return jobs;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// Threads that run one job on every thread and wait for all of them.
class Crew {
  public:
    explicit Crew(int count) : size(count) {
        for (int index = 1; index < count; ++index) {
            threads.emplace_back([this, index] { serve(index); });
        }
    }
    ~Crew() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            ++round;
        }
        wake.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    int count() const { return size; }
    // Thread t's share of n things: [first, last).
    std::pair<size_t, size_t> share(size_t n, int t) const {
        return {n * static_cast<size_t>(t) / static_cast<size_t>(size),
                n * static_cast<size_t>(t + 1) / static_cast<size_t>(size)};
    }
    // job(thread) on every thread, this one as thread 0. What a job throws
    // (running out of memory, say) is thrown here once all have ended.
    void run(const std::function<void(int)>& job) {
        if (size == 1) {
            job(0);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            current = &job;
            busy = size - 1;
            ++round;
        }
        wake.notify_all();
        std::exception_ptr own;
        try {
            job(0);
        } catch (...) {
            own = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        if (own == nullptr) {
            own = failure;
        }
        failure = nullptr;
        if (own != nullptr) {
            std::rethrow_exception(own);
        }
    }

  private:
    void serve(int index) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return round != seen; });
                seen = round;
                if (stopping) {
                    return;
                }
                job = current;
            }
            std::exception_ptr thrown;
            try {
                (*job)(index);
            } catch (...) {
                thrown = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (thrown != nullptr && failure == nullptr) {
                    failure = thrown;
                }
                --busy;
            }
            done.notify_one();
        }
    }
    int size;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int)>* current = nullptr;
    int busy = 0;
    std::exception_ptr failure;
    uint64_t round = 0;
    bool stopping = false;
};

// Holds each of `count` threads until all have arrived, again and again.
// Threads in one job meet here many times a second, too often to sleep and
// wake each time: a waiting thread spins a while, then lets others run.
class Barrier {
  public:
    explicit Barrier(int count) : count(count) {}
    void arrive_and_wait() {
        const uint32_t round = passed.load(std::memory_order_acquire);
        if (arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
            arrived.store(0, std::memory_order_relaxed);
            passed.store(round + 1, std::memory_order_release);
            return;
        }
        for (int spin = 0; passed.load(std::memory_order_acquire) == round; ++spin) {
            if (spin > 1000) {
                std::this_thread::yield();
            }
        }
    }

  private:
    const int count;
    alignas(64) std::atomic<int> arrived{0};
    alignas(64) std::atomic<uint32_t> passed{0};
};

} // namespace level_check
