// Runs an external program (a browser, an office suite) for the end-to-end checks: no shell, output
// to files, and a deadline after which the whole process group is killed.
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanel::testing {

// The first of the names found on PATH, or nothing.
inline std::optional<std::string> findProgram(std::initializer_list<const char*> names) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    for (const char* name : names) {
        std::string dirs = path;
        for (size_t start = 0; start <= dirs.size();) {
            size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            start = end + 1;
        }
    }
    return std::nullopt;
}

struct ToolRun {
    int exitCode = -1;   // -1 when killed at the deadline or by a signal
    bool timedOut = false;
};

// Runs argv with stdin from /dev/null and stdout/stderr appended to the given files.
inline ToolRun runTool(const std::vector<std::string>& argv, const std::string& stdoutFile,
                       const std::string& stderrFile, std::chrono::seconds deadline) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ToolRun result;
    if (pid < 0) return result;
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Helpers the program left behind in its group (renderers, an office listener) go too.
    ::kill(-pid, SIGKILL);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace corvanel::testing
