// Test program for the key wait: two waits between markers, then one typed
// answer, so a driver on a pseudo-terminal can see which waits have ended and
// whether the terminal behaves normally afterwards.
#include "answers.h"
#include "console.h"

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

// The signals whose handling the wait changes for its duration.
struct NamedSignal {
    int number;
    const char* name;
};
constexpr NamedSignal watched_signals[] = {
    {SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}};

const char* disposition_name(int signal_number) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return "unknown";
    if (current.sa_handler == SIG_DFL) return "default";
    if (current.sa_handler == SIG_IGN) return "ignored";
    return "caught";
}

}  // namespace

int main() {
    // No line end: only the wait's own flush can make this visible while the
    // terminal's line-buffered stdout still holds it.
    std::fputs("probe: press a key", stdout);
    textio::wait_for_key();
    std::fputs("\nafter1\n", stdout);
    textio::wait_for_key();
    std::fputs("after2\n", stdout);

    std::fputs("signals:", stdout);
    for (const NamedSignal& watched : watched_signals) {
        std::printf(" %s=%s", watched.name, disposition_name(watched.number));
    }
    std::fputs("\n", stdout);

    std::fputs("answer? ", stdout);
    std::fflush(stdout);
    textio::InStream answers;
    answers.open_standard_input();
    std::int32_t answer = -1;
    textio::read_answer(answers, answer);
    std::printf("answer=%d\n", static_cast<int>(answer));
    return 0;
}
