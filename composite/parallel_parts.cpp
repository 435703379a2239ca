/*
 * Deals numbered parts out to threads in a fixed pattern that needs no queue or lock, and returns
 * once every helper has been joined.
 */
#include "parallel_parts.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace morvill {

// Worker w takes parts w, w + workers, ...; the calling thread is worker 0.
void run_parts(std::int32_t threads, std::int32_t parts,
               const std::function<void(std::int32_t part, std::int32_t worker)>& job) {
    // At least 1, so `workers - 1` is not negative when there are no parts. With 3 workers and 7
    // parts, worker 0 takes 0, 3 and 6.
    const std::int32_t workers = std::max<std::int32_t>(1, std::min(threads, parts));
    auto work = [&](std::int32_t worker) {
        for (std::int32_t part = worker; part < parts; part += workers) job(part, worker);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(workers - 1);
    for (std::int32_t w = 1; w < workers; ++w) helpers.emplace_back(work, w);
    work(0);
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace morvill
