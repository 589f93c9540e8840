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

// Threads that run one job on every thread and wait for all of them. A
// search hands them tens of thousands of short jobs, too many to put each
// thread to sleep and wake it again every time: a thread waiting for the
// next job, or for the others to finish one, spins a while first, and only
// then sleeps.
class Crew {
  public:
    explicit Crew(int count) : size(count) {
        for (int index = 1; index < count; ++index) {
            threads.emplace_back([this, index] { serve(index); });
        }
    }
    ~Crew() {
        stopping.store(true);
        begin_round();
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
        current = &job;
        busy.store(size - 1);
        begin_round();
        std::exception_ptr own;
        try {
            job(0);
        } catch (...) {
            own = std::current_exception();
        }
        await(done, &master_sleeping, [this] { return busy.load() == 0; });
        if (own == nullptr) {
            own = failure;
        }
        failure = nullptr;
        if (own != nullptr) {
            std::rethrow_exception(own);
        }
    }

  private:
    // Spins on `ready` a while, then sleeps on `wakeup` until it holds.
    // Whoever makes it hold changes what it reads, and then wakes the
    // sleepers counted in `sleeping` (see wake_sleepers): a sleeper counts
    // itself before it looks a last time, so that one of the two sees the
    // other.
    template <typename Ready>
    void await(std::condition_variable& wakeup, std::atomic<int>* sleeping, Ready ready) {
        for (int spin = 0; spin < SPINS; ++spin) {
            if (ready()) {
                return;
            }
            pause();
        }
        std::unique_lock<std::mutex> lock(mutex);
        sleeping->fetch_add(1);
        wakeup.wait(lock, ready);
        sleeping->fetch_sub(1);
    }
    void wake_sleepers(std::condition_variable& wakeup, const std::atomic<int>& sleeping) {
        if (sleeping.load() > 0) {
            // Taking the lock waits for a sleeper between its last look and
            // its sleep.
            { const std::lock_guard<std::mutex> lock(mutex); }
            wakeup.notify_all();
        }
    }
    void begin_round() {
        round.fetch_add(1);
        wake_sleepers(wake, workers_sleeping);
    }
    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    void serve(int index) {
        uint64_t seen = 0;
        for (;;) {
            await(wake, &workers_sleeping, [&] { return round.load() != seen; });
            seen = round.load();
            if (stopping.load()) {
                return;
            }
            try {
                (*current)(index);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (failure == nullptr) {
                    failure = std::current_exception();
                }
            }
            busy.fetch_sub(1);
            wake_sleepers(done, master_sleeping);
        }
    }
    // About a tenth of a millisecond.
    static constexpr int SPINS = 4000;
    int size;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int)>* current = nullptr;
    std::exception_ptr failure;
    alignas(64) std::atomic<uint64_t> round{0};
    std::atomic<bool> stopping{false};
    alignas(64) std::atomic<int> busy{0};
    std::atomic<int> workers_sleeping{0};
    std::atomic<int> master_sleeping{0};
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
