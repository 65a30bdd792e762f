// A forked child process for tests that need a second process: a lock held elsewhere,
// sessions of another process, several processes racing for one resource, or limits that
// must not touch the test program itself.
//
// The child runs `body`, sends the text it returns to the parent (one line; a line break
// inside is cut there) and then either waits until it is killed or leaves with _exit(0),
// so that no exit handler of the parent runs twice. The child is a copy of the test
// program in which only the forking thread runs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace TessivoTest {

class ForkedChild {
public:
    enum class After {
        wait_until_killed,  // keeps what the body holds (locks, files) until kill_and_reap
        exit,               // leaves at once; wait_for_exit reaps it
    };

    // Forks at once and returns without waiting for the body; pid() is -1 when the fork
    // failed.
    ForkedChild(const std::function<std::string()>& body, After after);
    // Kills (SIGKILL) and reaps the child when it is still there.
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t pid() const { return pid_; }

    // The body's text, read on the first call (blocking until the body has returned);
    // empty when the child died first.
    const std::string& report();

    void kill_and_reap();
    // Reaps a child that exits by itself: its exit status, or -1 when it was killed by a
    // signal or was not started.
    int wait_for_exit();

private:
    pid_t pid_ = -1;
    int channel_ = -1;
    bool reportRead_ = false;
    std::string report_;
};

}  // namespace TessivoTest
