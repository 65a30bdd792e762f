/*
 * Starts a program with posix_spawnp, collects its two output streams through pipes and waits for
 * it to end. Names without a folder are first checked against lists in the source tree, which are
 * read once and kept. The availability test uses the same lists, so a program refused there is
 * also refused when run by bare name.
 */
#include "tests/support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

extern char** environ;

namespace TessivoTest {
namespace {

const char* const kProgramLists = "scripts/programs.txt or scripts/programs-bench.txt";

// The programs the package check maps to Debian packages (scripts/lib/check_packages.py).
bool listed_program(const std::string& name)
{
    // Built on the first call and kept, so later edits to the lists go unnoticed by a running
    // process. A list that cannot be opened adds no names.
    static const std::set<std::string> listed = [] {
        std::set<std::string> names;
        for (const char* list : {"scripts/programs.txt", "scripts/programs-bench.txt"}) {
            std::ifstream in(std::filesystem::path(TESSIVO_SOURCE_ROOT) / list);
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] != '#' && line[0] != '/') names.insert(line);
        }
        return names;
    }();
    return listed.count(name) != 0;
}

std::string unlisted_message(const std::string& program)
{
    return "'" + program + "' is not listed in " + kProgramLists +
           ": list it there, and its Debian package in scripts/apt-packages.txt\n";
}

}  // namespace

CommandResult run_command(const std::vector<std::string>& argv)
{
    CommandResult result;
    if (argv.empty()) return result;
    if (argv[0].find('/') == std::string::npos && !listed_program(argv[0])) {
        result.errors = unlisted_message(argv[0]);
        return result;
    }
    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the pipe ends out of the child; the dup2 copies made for descriptors 1
    // and 2 do not inherit the flag.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends before reading, or the pipes would never report end of
    // file and the loop below would not finish.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned == 0) {
        // Drain both pipes together so a chatty stderr cannot block the child.
        std::array<pollfd, 2> fds{pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0}};
        std::array<std::string*, 2> sinks{&result.output, &result.errors};
        int open_count = 2;
        char buffer[65536];
        while (open_count > 0 && poll(fds.data(), fds.size(), -1) > 0) {
            for (std::size_t i = 0; i < fds.size(); ++i) {
                // A hang-up without data also sets revents; the read then returns 0 and closes
                // that side.
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    // poll skips negative descriptors, so the finished pipe is ignored while the
                    // other is still read.
                    fds[i].fd = -1;
                    --open_count;
                }
            }
        }
        int status = 0;
        // Waiting comes after draining: a child blocked on a full pipe would never exit.
        waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
}

bool program_available(const std::string& program)
{
    if (!listed_program(program)) {
        std::fputs(unlisted_message(program).c_str(), stderr);
        return false;
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty PATH entries, which mean the current folder, are passed over.
        if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace TessivoTest
