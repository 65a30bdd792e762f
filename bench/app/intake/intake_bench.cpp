// Scanner intake speed and memory: feeder scans of US Letter grey pages at 300 dpi through
// the WIA layer on SANE's "test" backend, side by side with SANE's own scanimage --batch on
// the same device, and through in-process TWAIN against the fake TWAIN 2 manager.
//
// Every run is a child process, so that its peak resident memory can be read (wait4). A
// controller child reports the time from startScan to the outcome (the 50 ms deferred
// start included); the whole child, start-up and listing included, is timed as well. The
// SANE runs take 1 and 10 pages (the test feeder holds 10), the TWAIN runs 10 and 40: the
// peak must not grow with the page count.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/intake/twain_controller.h"
#include "tests/fake_dsm/fake_dsm_script.h"

extern char** environ;

namespace {

constexpr int kDpi = 300;
constexpr const char* kSaneChild = "--sane-child";
constexpr const char* kTwainChild = "--twain-child";
const QString kTester = QStringLiteral("Noname frontend-tester [WIA]");
const QString kFakeScanner = QStringLiteral("Fake Scanner");

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/tessivo-intake-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::filesystem::path(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

// SANE with the test backend: one device of Letter grey pages with a grid, at 300 dpi.
void configureSane()
{
    const std::filesystem::path sane = benchFolder() / "sane";
    std::filesystem::create_directories(sane);
    std::ofstream(sane / "dll.conf") << "test\n";
    std::ofstream(sane / "test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\n"
                                         "resolution 300.0\ntest-picture \"Grid\"\n"
                                         "geometry_max 400.0\nbr_x 215.9\nbr_y 279.4\n";
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
}

// The fake TWAIN 2 manager with one source of `pages` Letter grey DIBs at 300 dpi.
void configureTwain(int pages)
{
    TessivoTest::FakeSource source;
    source.name = kFakeScanner.toStdString();
    source.notify = TessivoTest::FakeSource::Notify::callback;
    TessivoTest::FakePage page;
    page.dib.width = 2550;
    page.dib.height = -3300;
    page.dib.bits = 8;
    page.dib.table_entries = 256;
    source.pages.assign(static_cast<std::size_t>(pages), page);
    TessivoTest::FakeDsmScript script;
    script.sources = {source};
    const std::filesystem::path path = benchFolder() / ("twain-" + std::to_string(pages) + ".txt");
    TessivoTest::write_fake_dsm_script(path.string(), script);
    setenv("TESSIVO_FAKE_DSM_SCRIPT", path.c_str(), 1);
    setenv("TESSIVO_TWAIN1_DSM", TESSIVO_FAKE_TWAIN1_DSM, 1);
    setenv("TESSIVO_TWAIN2_DSM", TESSIVO_FAKE_TWAIN2_DSM, 1);
}

// The child's work: lists, scans `entry` and prints the scan's seconds; exit status 0 when
// `pages` pages came.
int scanChild(int argc, char** argv, const QString& entry, int pages)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    Tessivo::TwainController controller;
    controller.initialize(0x5eed);
    if (!controller.selectScanner(entry)) return 2;
    int delivered = 0;
    long checksum = 0;
    QObject::connect(&controller, &Tessivo::TwainController::pageScanned,
                     [&](const QImage& image, int, int) {
                         ++delivered;
                         checksum += qGray(image.pixel(image.width() / 2, image.height() / 2));
                     });
    QObject::connect(&controller, &Tessivo::TwainController::scanCompleted, &application,
                     &QCoreApplication::quit);
    QObject::connect(&controller, &Tessivo::TwainController::scanFailed, &application,
                     &QCoreApplication::quit);
    Tessivo::ScannerConfig config;
    config.dpi = kDpi;
    config.sourceMode = pages > 1 ? 1 : 0;
    QElapsedTimer clock;
    clock.start();
    controller.startScan(config);
    application.exec();
    std::printf("%.6f\n", double(clock.nsecsElapsed()) / 1e9);
    return delivered == pages && checksum >= 0 ? 0 : 1;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;      // the whole child
    double scanSeconds = 0;  // what the child printed, if anything
    double peakMb = 0;
};

ChildRun runChild(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ChildRun run;
    std::string printed;
    char chunk[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.scanSeconds = std::atof(printed.c_str());
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void reportRuns(benchmark::State& state, const std::vector<std::string>& argv, int pages)
{
    double peakMb = 0;
    double scanSeconds = 0;
    double wholeSeconds = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(argv);
        if (!run.ok) {
            state.SkipWithError((argv[0] + " failed or is missing").c_str());
            return;
        }
        const double timed = run.scanSeconds > 0 ? run.scanSeconds : run.seconds;
        state.SetIterationTime(timed);
        scanSeconds += timed;
        wholeSeconds += run.seconds;
        peakMb = std::max(peakMb, run.peakMb);
    }
    const double runs = double(state.iterations());
    state.counters["pages_per_s"] = double(pages) * runs / scanSeconds;
    state.counters["whole_run_s"] = wholeSeconds / runs;
    state.counters["peak_MB"] = peakMb;
}

std::string self()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void BM_WiaOnSaneFeeder(benchmark::State& state)
{
    configureSane();
    const int pages = int(state.range(0));
    reportRuns(state, {self(), kSaneChild, std::to_string(pages)}, pages);
}

void BM_ScanimageBatchPeer(benchmark::State& state)
{
    configureSane();
    const std::filesystem::path out = benchFolder() / "scanimage";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    reportRuns(state,
               {"scanimage", "-d", "test:0", "--source", "Automatic Document Feeder", "--mode",
                "Gray", "--resolution", std::to_string(kDpi), "--format=pnm",
                "--batch=" + (out / "page%d.pnm").string()},
               10);
}

void BM_InProcessTwainFeeder(benchmark::State& state)
{
    const int pages = int(state.range(0));
    configureTwain(pages);
    reportRuns(state, {self(), kTwainChild, std::to_string(pages)}, pages);
}

}  // namespace

BENCHMARK(BM_WiaOnSaneFeeder)
    ->ArgName("pages")
    ->Arg(1)
    ->Arg(10)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanimageBatchPeer)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessTwainFeeder)
    ->ArgName("pages")
    ->Arg(10)
    ->Arg(40)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kSaneChild) == 0)
        return scanChild(argc, argv, kTester, std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kTwainChild) == 0)
        return scanChild(argc, argv, kFakeScanner, std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
