#pragma once
// Runs a program as a child process with its output discarded, for benchmarks of the game as a user
// runs it: wall and CPU time, exit status and the child's own peak resident size.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace PlushkoBench {

struct ChildRun {
    double wall = 0, cpu = 0; // seconds
    long maxRssKb = 0;
    int status = -1; // the exit code, -1 when it did not exit normally
};

// VmHWM of a running process, in kB (0 once it is gone).
inline long HighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// args[0] is the program's path.
inline ChildRun RunChild(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    // Closed by the exec: until then the child is a copy of this process, and so is its high-water mark.
    int execed[2] = {-1, -1};
    if (pipe2(execed, O_CLOEXEC) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(execed[1]);
    char byte;
    while (pid > 0 && read(execed[0], &byte, 1) < 0 && errno == EINTR) {
    }
    close(execed[0]);
    int status = 0;
    rusage usage{};
    // The peak is read from the child's own high-water mark while it runs: wait4's ru_maxrss also
    // counts this process as it was when forked, which after in-process benchmarks is the larger.
    pid_t done = 0;
    while (pid > 0 && (done = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        run.maxRssKb = std::max(run.maxRssKb, HighWaterKb(pid));
        usleep(200);
    }
    if (pid > 0 && done == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

} // namespace PlushkoBench
