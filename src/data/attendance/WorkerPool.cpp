#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Fewer items than this per thread cost more to hand out than they take.
constexpr int kItemsPerThreadAtLeast = 32;
constexpr int kMaxThreads = 8;

} // namespace

int WorkerCount(int count, int threads)
{
    if (threads <= 0)
        threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
    return std::clamp(count / kItemsPerThreadAtLeast, 1, threads);
}

void ForEachEmployee(int count, int threads, const std::function<void(int item, int worker)>& work,
                     const std::function<void(int item)>& visit)
{
    threads = WorkerCount(count, threads);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) {
            visit(i);
            work(i, 0);
        }
        return;
    }

    std::atomic<int> next{0};
    const auto done = std::make_unique<std::atomic<bool>[]>(size_t(count));
    std::mutex mutex;
    std::condition_variable finished;
    // Takes the next item not yet taken; false when none is left.
    const auto workOne = [&](int worker) {
        const int i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            return false;
        work(i, worker);
        {
            std::lock_guard lock(mutex);
            done[size_t(i)].store(true, std::memory_order_release);
        }
        finished.notify_all();
        return true;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&workOne, t] {
            while (workOne(t)) {
            }
        });
    for (int i = 0; i < count; ++i) {
        // The calling thread works too while the item it reports next is not done.
        while (!done[size_t(i)].load(std::memory_order_acquire)) {
            if (!workOne(0)) {
                std::unique_lock lock(mutex);
                finished.wait(lock, [&] { return done[size_t(i)].load(std::memory_order_acquire); });
            }
        }
        visit(i);
    }
    for (std::thread& t : helpers)
        t.join();
}
