/*
 * Forks a child that reports one line through a pipe. A positive pid_ means a child still to be
 * reaped; both reaping methods reset it to -1, so a later call or the destructor cannot signal a
 * reused process id.
 */
#include "tests/support/forked_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace TessivoTest {

ForkedChild::ForkedChild(const std::function<std::string()>& body, After after)
{
    int channel[2];
    if (pipe(channel) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(channel[0]);
        std::string report = body();
        // Without a line break, find gives npos and the whole text is kept.
        report = report.substr(0, report.find('\n')) + "\n";
        (void)!write(channel[1], report.data(), report.size());
        close(channel[1]);
        if (after == After::exit) _exit(0);
        for (;;) pause();
    }
    // While the parent held this end open, report() would never see end of file from a child that
    // died early.
    close(channel[1]);
    if (pid_ < 0) {
        close(channel[0]);
        return;
    }
    channel_ = channel[0];
}

ForkedChild::~ForkedChild()
{
    kill_and_reap();
    if (channel_ >= 0) close(channel_);
}

const std::string& ForkedChild::report()
{
    if (reportRead_ || channel_ < 0) return report_;
    reportRead_ = true;
    char c;
    while (read(channel_, &c, 1) == 1 && c != '\n') report_ += c;
    return report_;
}

void ForkedChild::kill_and_reap()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ForkedChild::wait_for_exit()
{
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t reaped = waitpid(pid_, &status, 0);
    pid_ = -1;
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace TessivoTest
