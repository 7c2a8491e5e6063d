#pragma once

#include <functional>

// How many threads ForEachEmployee uses for `count` items when asked for `threads` (0: one per
// core, at most 8): never more than one per 32 items, at least one.
int WorkerCount(int count, int threads);

// Works out items 0 .. count-1 with work(item, worker) on WorkerCount(count, threads) threads,
// the calling thread among them (worker is the thread's number from 0, so work can keep
// something of its own per thread), and calls visit(item) for every item in order on the
// calling thread: before work(item) when it runs alone, once work(item) is done otherwise.
// work must be safe to run for different items at the same time; visit may let window
// messages through.
void ForEachEmployee(int count, int threads, const std::function<void(int item, int worker)>& work,
                     const std::function<void(int item)>& visit);
