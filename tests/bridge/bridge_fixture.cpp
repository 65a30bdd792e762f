#include "tests/bridge/bridge_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/test_environment.h"

extern char** environ;

namespace TessivoTest {

BridgeChild::~BridgeChild()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) close(out_fd_);
}

bool BridgeChild::start(const std::vector<std::string>& args, bool close_stdout)
{
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (close_stdout) {
        posix_spawn_file_actions_addclose(&actions, 1);
    } else {
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    }
    std::vector<std::string> argv{TESSIVO_BRIDGE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    out_fd_ = pipe_fds[0];
    if (spawned != 0) pid_ = -1;
    return spawned == 0;
}

std::optional<std::string> BridgeChild::nextLine()
{
    for (;;) {
        const std::size_t lf = buffer_.find('\n');
        if (lf != std::string::npos) {
            std::string line = buffer_.substr(0, lf);
            buffer_.erase(0, lf + 1);
            return line;
        }
        if (ended_) {
            if (buffer_.empty()) return std::nullopt;
            std::string last = std::move(buffer_);
            buffer_.clear();
            return last;
        }
        char chunk[4096];
        const ssize_t n = read(out_fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ended_ = true;
        }
    }
}

void BridgeChild::sendSignal(int signal_number)
{
    if (pid_ > 0) kill(pid_, signal_number);
}

int BridgeChild::finish(std::vector<std::string>& rest)
{
    while (std::optional<std::string> line = nextLine()) rest.push_back(*line);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

void BridgeTest::SetUp()
{
    root_ = make_temp_dir("bridge");
    ASSERT_FALSE(root_.empty());
    out_ = root_ / "out";
    std::filesystem::create_directory(out_);
    script_ = root_ / "script.txt";
    log_ = root_ / "managers.log";
    writeScript({});
    setenv("TESSIVO_TWAIN1_DSM", TESSIVO_FAKE_TWAIN1_DSM, 1);
    setenv("TESSIVO_TWAIN2_DSM", TESSIVO_FAKE_TWAIN2_DSM, 1);
    setenv("TESSIVO_FAKE_DSM_SCRIPT", script_.c_str(), 1);
    setenv("TESSIVO_FAKE_DSM_LOG", log_.c_str(), 1);
    unsetenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS");
}

void BridgeTest::writeScript(const FakeDsmScript& script)
{
    ASSERT_TRUE(write_fake_dsm_script(script_.string(), script));
}

BridgeRun BridgeTest::run(const std::vector<std::string>& args, bool close_stdout)
{
    BridgeRun result;
    BridgeChild child;
    if (!child.start(args, close_stdout)) return result;
    result.exit_code = child.finish(result.lines);
    return result;
}

std::vector<std::string> BridgeTest::managerLog() const
{
    return read_fake_dsm_log(log_.string());
}

std::vector<std::string> BridgeTest::sequenceErrors() const
{
    return fake_dsm_sequence_errors(managerLog());
}

FakeSource scanningSource(const std::string& name, int twain, int pages)
{
    FakeSource source;
    source.twain = twain;
    source.name = name;
    source.notify = twain == 2 ? FakeSource::Notify::callback : FakeSource::Notify::event;
    source.pages.assign(static_cast<std::size_t>(pages), FakePage{});
    return source;
}

}  // namespace TessivoTest
