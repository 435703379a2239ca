// Independent pieces of work on several threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace textio {

// Calls work(item, worker) once for every item in [0, items), on `threads`
// threads: the calling one (worker 0) and up to threads - 1 started here
// (never more threads than items), which have ended when this returns.
// Items are taken in increasing order, so a caller that stops early can
// tell which items were never started.
//
// A thread the system cannot start leaves the work to the threads that did
// start (the calling one at least), with the same result. What a piece of
// work throws (an allocation that failed) is thrown here, on the calling
// thread, once every thread has ended.
template <class Work>
void for_each_item(std::int32_t threads, std::int32_t items, Work&& work) {
    std::atomic<std::int32_t> next{0};
    std::mutex failure_mutex;
    std::exception_ptr failure;
    auto run = [&](std::int32_t worker) {
        try {
            for (std::int32_t item = next++; item < items; item = next++) work(item, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failure_mutex);
            if (!failure) failure = std::current_exception();
            next = items;  // the others stop after their current item
        }
    };
    std::vector<std::thread> started;
    try {
        started.reserve(static_cast<std::size_t>(threads > 1 ? threads - 1 : 0));
        for (std::int32_t worker = 1; worker < threads && worker < items; ++worker)
            started.emplace_back(run, worker);
    } catch (const std::exception&) {
        // Fewer threads than asked: no thread or no memory for another.
    }
    run(0);
    for (std::thread& thread : started) thread.join();
    if (failure) std::rethrow_exception(failure);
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
