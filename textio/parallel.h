// Independent pieces of work on several threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace textio {

// Calls work(item, worker) once for every item in [0, items), on `threads`
// threads: the calling one (worker 0) and up to threads - 1 started here
// (never more threads than items), which have ended when this returns.
// Items are taken in increasing order, so a caller that stops early can
// tell which items were never started.
template <class Work>
void for_each_item(std::int32_t threads, std::int32_t items, Work&& work) {
    std::atomic<std::int32_t> next{0};
    auto run = [&](std::int32_t worker) {
        for (std::int32_t item = next++; item < items; item = next++) work(item, worker);
    };
    std::vector<std::thread> started;
    for (std::int32_t worker = 1; worker < threads && worker < items; ++worker)
        started.emplace_back(run, worker);
    run(0);
    for (std::thread& thread : started) thread.join();
}

// for_each_item for work that can fail: work(item, worker) returns true when
// the item failed, and items after a known failure are not started, since
// the first failure in order ends the run. Returns that item, or `items`.
template <class Work>
std::int32_t for_each_item_until_failure(std::int32_t threads, std::int32_t items, Work&& work) {
    std::atomic<std::int32_t> first_failure{items};
    for_each_item(threads, items, [&](std::int32_t item, std::int32_t worker) {
        if (item > first_failure.load()) return;
        if (!work(item, worker)) return;
        for (std::int32_t seen = first_failure.load(); item < seen;)
            if (first_failure.compare_exchange_weak(seen, item)) break;
    });
    return first_failure.load();
}

}  // namespace textio
