// How a stage of the run ended. A stage that fails has written its messages
// to the console already; main ends the run, with exit status 1.
#pragma once

namespace shock_srs {

enum class StageEnd {
    go_on,
    failed,                // no key wait yet
    failed_after_key_wait  // the messages ended with their own key wait
};

}  // namespace shock_srs
