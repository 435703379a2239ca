#include "work_pool.h"

#include <algorithm>
#include <chrono>

namespace morvill {

namespace {

// How long a thread looks out before it sleeps, giving way to others on
// the machine meanwhile.
constexpr std::chrono::microseconds look_out{300};

constexpr int participant_bits = 16;  // more than the 1024 threads at most
constexpr std::uint64_t participant_mask = (std::uint64_t{1} << participant_bits) - 1;

template <class Done>
bool look_out_for(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + look_out;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

WorkPool::WorkPool(std::int32_t threads) : threads_(threads < 1 ? 1 : threads) {
    started_.reserve(threads_ - 1);
    for (std::int32_t worker = 1; worker < threads_; ++worker)
        started_.emplace_back([this, worker] { work(worker); });
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : started_) thread.join();
}

void WorkPool::take_items(std::int32_t worker) {
    for (std::int32_t item = next_item_++; item < items_; item = next_item_++)
        call_(context_, item, worker);
}

void WorkPool::run_items(std::int32_t items, Call call, const void* context) {
    const std::int32_t helpers = std::min(threads_, items) - 1;
    call_ = call;
    context_ = context;
    items_ = items;
    next_item_ = 0;
    running_ = helpers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t generation = (announced_ >> participant_bits) + 1;
        announced_ = generation << participant_bits | static_cast<std::uint64_t>(helpers);
    }
    work_ready_.notify_all();
    take_items(0);
    // The items are all taken; the run ends when every thread taking part
    // has left it, so none can still read this run's job when the next one
    // is set.
    auto all_left = [&] { return running_ == 0; };
    if (look_out_for(all_left)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    work_done_.wait(lock, all_left);
}

void WorkPool::work(std::int32_t worker) {
    std::uint64_t seen = 0;
    for (;;) {
        auto news = [&] { return stopping_ || announced_ != seen; };
        if (!look_out_for(news)) {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, news);
        }
        if (stopping_) return;
        seen = announced_;
        if (worker > static_cast<std::int32_t>(seen & participant_mask)) continue;
        take_items(worker);
        if (--running_ == 0) {
            // Under the lock, so the caller either sees the count or is
            // already waiting for the notice.
            std::lock_guard<std::mutex> lock(mutex_);
            work_done_.notify_one();
        }
    }
}

}  // namespace morvill
