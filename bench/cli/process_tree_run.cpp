#include "bench/cli/process_tree_run.h"

#include "tests/support/process_table.h"

#include <fcntl.h>
#include <linux/kcmp.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

extern char** environ;

namespace TessivoBench {
namespace {

double residentMb(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string programName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The processes of the tree under `root` by pid, with their parents.
std::map<pid_t, pid_t> processTree(pid_t root)
{
    const std::map<pid_t, TessivoTest::ProcessEntry> processes = TessivoTest::process_table();
    std::map<pid_t, pid_t> tree{{root, 0}};
    for (bool grown = true; grown;) {
        grown = false;
        for (const auto& [pid, process] : processes)
            if (tree.count(process.parent) && tree.emplace(pid, process.parent).second)
                grown = true;
    }
    return tree;
}

// A child spawned but not yet running its own program still shares its parent's memory
// (posix_spawn clones with CLONE_VM) and shows the parent's VmRSS: counted, it added the
// parent's memory a second time to the samples taken while an OCR worker started.
bool sharesParentMemory(pid_t pid, pid_t parent)
{
    return parent > 0 && ::syscall(SYS_kcmp, pid, parent, KCMP_VM, 0, 0) == 0;
}

// One sample of the tree: its summed resident memory, that of `root` alone, and, when
// `trace` is open and a trace sample is due, one line per process and one for the sum.
struct TreeSample {
    double treeMb = 0;
    double rootMb = 0;
};

TreeSample sampleTree(pid_t root, double seconds, std::ofstream* trace)
{
    TreeSample sample;
    for (const auto& [pid, parent] : processTree(root)) {
        if (sharesParentMemory(pid, parent)) continue;
        const double mb = residentMb(pid);
        sample.treeMb += mb;
        if (pid == root) sample.rootMb = mb;
        if (trace) *trace << seconds << ' ' << pid << ' ' << programName(pid) << ' ' << mb << '\n';
    }
    if (trace) *trace << seconds << " 0 tree " << sample.treeMb << '\n';
    return sample;
}

}  // namespace

ProcessTreeRun runProcessTree(const std::vector<std::string>& argv, const std::string& logPath)
{
    ProcessTreeRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    const char* tracePath = std::getenv("TESSIVO_BENCH_RSS_TRACE");
    std::ofstream trace;
    if (tracePath != nullptr) trace.open(tracePath, std::ios::app);
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    rusage usage{};
    double nextTrace = 0;
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        const double now = elapsed();
        const bool traced = trace.is_open() && now >= nextTrace;
        if (traced) nextTrace = now + 0.1;
        const TreeSample sample = sampleTree(pid, now, traced ? &trace : nullptr);
        run.peakResidentMb = std::max(run.peakResidentMb, sample.treeMb);
        run.peakMainMb = std::max(run.peakMainMb, sample.rootMb);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.seconds = elapsed();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

}  // namespace TessivoBench
