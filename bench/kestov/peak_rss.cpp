// Runs a program in a folder, in its own session, with standard input from a
// file and standard output discarded, and prints its peak resident memory in
// KiB. A small process of its own, because a child's peak includes the
// memory of the process it was forked from.
//   kestov_peak_rss PROGRAM FOLDER ANSWERS_FILE
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kestov_peak_rss PROGRAM FOLDER ANSWERS_FILE\n");
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(argv[2]) != 0) _exit(127);
        setsid();
        const int answers = open(argv[3], O_RDONLY);
        const int discard = open("/dev/null", O_WRONLY);
        if (answers < 0 || discard < 0) _exit(127);
        dup2(answers, 0);
        dup2(discard, 1);
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0) return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
