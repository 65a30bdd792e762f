#include "tests/app/intake/intake_fixture.h"

#include <dlfcn.h>
#include <signal.h>

#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

// SANE's test backend cancels its reader thread asynchronously when a page ends, at times
// before the thread has freed its buffer: a leak of SANE's, not ours. The backend is kept
// loaded (keepSaneTestBackendLoaded) so that its frames carry its name.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}

namespace TessivoTest {

namespace {

void keepSaneTestBackendLoaded()
{
    static void* const backend =
        dlopen(TESSIVO_SANE_BACKEND_DIR "/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    static_cast<void>(backend);
}

// SANE reads SANE_CONFIG_DIR once per process, so every test of a program rewrites the
// files of one folder.
std::filesystem::path saneConfigFolder()
{
    const std::filesystem::path sane = test_root() / "sane";
    std::filesystem::create_directories(sane);
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    return sane;
}

}  // namespace

QString BridgeRunRecord::outFolder() const
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--out"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

void IntakeTest::SetUp()
{
    ensure_gui_application();
    root_ = make_temp_dir("intake");
    ASSERT_FALSE(root_.empty());
    fixtures_ = root_ / "fixtures";
    std::filesystem::create_directory(fixtures_);
    // The whole program may run in one process: no test sees another's choice.
    QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise")).clear();

    setenv("TESSIVO_FAKE_BRIDGE_RECORD", (root_ / "bridge_runs.txt").c_str(), 1);
    setenv("FIXTURES", fixtures_.c_str(), 1);
    setenv("TESSIVO_REAL_BRIDGE", TESSIVO_BRIDGE_PROGRAM, 1);
    unsetenv("TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS");
    unsetenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS");
    unsetenv("TESSIVO_TWAIN_TEST_DEADLINE_MS");
    setScenario(QString());
    isolateScannerServices(root_);
}

void IntakeTest::setScenario(const QString& shell)
{
    const std::filesystem::path scenario = root_ / "scenario.sh";
    ASSERT_TRUE(write_file_bytes(scenario, shell.toStdString()));
    setenv("TESSIVO_FAKE_BRIDGE_SCENARIO", scenario.c_str(), 1);
}

void IntakeTest::useRealBridge(const FakeDsmScript& script)
{
    unsetenv("TESSIVO_FAKE_BRIDGE_SCENARIO");
    useFakeManagers(script);
}

void IntakeTest::useFakeManagers(const FakeDsmScript& script)
{
    const std::filesystem::path path = root_ / "dsm_script.txt";
    ASSERT_TRUE(write_fake_dsm_script(path.string(), script));
    setenv("TESSIVO_TWAIN1_DSM", TESSIVO_FAKE_TWAIN1_DSM, 1);
    setenv("TESSIVO_TWAIN2_DSM", TESSIVO_FAKE_TWAIN2_DSM, 1);
    setenv("TESSIVO_FAKE_DSM_SCRIPT", path.c_str(), 1);
    setenv("TESSIVO_FAKE_DSM_LOG", (root_ / "managers.log").c_str(), 1);
}

std::vector<std::string> IntakeTest::managerLog() const
{
    return read_fake_dsm_log((root_ / "managers.log").string());
}

std::vector<std::string> IntakeTest::sequenceErrors() const
{
    return fake_dsm_sequence_errors(managerLog());
}

std::unique_ptr<ControllerSignalLog> IntakeTest::scan(const Tessivo::ScannerConfig& request,
                                                      const QString& entry)
{
    controller_ = std::make_unique<Tessivo::TwainController>();
    controller_->initialize(kTestWindow);
    EXPECT_TRUE(controller_->selectScanner(entry)) << entry.toStdString();
    auto log = std::make_unique<ControllerSignalLog>(*controller_);
    EXPECT_TRUE(controller_->startScan(request));
    EXPECT_TRUE(log->waitForOutcome());
    EXPECT_FALSE(log->busyAtOutcome);
    return log;
}

void IntakeTest::useSaneTestBackend(const std::string& settings)
{
    keepSaneTestBackendLoaded();
    const std::filesystem::path sane = saneConfigFolder();
    std::filesystem::remove(sane / "dll.aliases");
    ASSERT_TRUE(write_file_bytes(sane / "dll.conf", "test\n"));
    ASSERT_TRUE(write_file_bytes(sane / "test.conf",
                                 "number_of_devices 1\n"
                                 "mode Gray\n"
                                 "depth 8\n"
                                 "hand-scanner false\n"
                                 "resolution_min 1.0\n"
                                 "resolution_max 1200.0\n"
                                 "resolution_quant 1.0\n"
                                 "resolution 50.0\n"
                                 "test-picture \"Solid white\"\n"
                                 "geometry_min 0.0\n"
                                 "geometry_max 400.0\n"
                                 "geometry_quant 0.0\n"
                                 "tl_x 0.0\n"
                                 "tl_y 0.0\n"
                                 "br_x 50.8\n"
                                 "br_y 25.4\n"
                                 "read-limit true\n"
                                 "read-limit-size 4096\n" +
                                     settings));
}

void IntakeTest::useFakeSaneBackend(const std::string& script)
{
    const std::filesystem::path sane = saneConfigFolder();
    std::filesystem::remove(sane / "dll.aliases");
    ASSERT_TRUE(write_file_bytes(sane / "dll.conf", "tessivofake\n"));
    ASSERT_TRUE(write_file_bytes(root_ / "fake_sane_script.txt", script));
    std::filesystem::remove(root_ / "fake_sane.log");
    // SANE's dll backend searches LD_LIBRARY_PATH for its backends when it loads one.
    setenv("LD_LIBRARY_PATH", TESSIVO_FAKE_SANE_DIR, 1);
    setenv("TESSIVO_FAKE_SANE_SCRIPT", (root_ / "fake_sane_script.txt").c_str(), 1);
    setenv("TESSIVO_FAKE_SANE_LOG", (root_ / "fake_sane.log").c_str(), 1);
}

std::vector<std::string> IntakeTest::fakeSaneLog() const
{
    std::vector<std::string> lines;
    std::ifstream in(root_ / "fake_sane.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void IntakeTest::aliasSaneTestDevice(const std::string& alias)
{
    ASSERT_TRUE(
        write_file_bytes(saneConfigFolder() / "dll.aliases", "alias " + alias + " test:0\n"));
}

void IntakeTest::unplugSaneTestDevice()
{
    std::filesystem::remove(saneConfigFolder() / "dll.aliases");
}

void IntakeTest::shortenBridgeDeadlines(int listingMs, int withDialogMs, int withoutDialogMs)
{
    const QByteArray value = QByteArray::number(listingMs) + ',' +
                             QByteArray::number(withDialogMs) + ',' +
                             QByteArray::number(withoutDialogMs);
    setenv("TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS", value.constData(), 1);
}

void IntakeTest::writeFixture(const QString& name, const QImage& image)
{
    const QString path = QString::fromStdString((fixtures_ / name.toStdString()).string());
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

QList<BridgeRunRecord> IntakeTest::bridgeRuns() const
{
    QList<BridgeRunRecord> runs;
    const QString text = QString::fromStdString(read_file_bytes(root_ / "bridge_runs.txt"));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("run "))) {
            runs.append(BridgeRunRecord{line.mid(4).toLongLong(), {}});
        } else if (!runs.isEmpty()) {
            runs.last().arguments.append(line);
        }
    }
    return runs;
}

void isolateScannerServices(const std::filesystem::path& folder)
{
    std::filesystem::remove(saneConfigFolder() / "dll.aliases");
    ASSERT_TRUE(write_file_bytes(saneConfigFolder() / "dll.conf", ""));
    const std::filesystem::path missing = folder / "no-such-manager.so";
    setenv("TESSIVO_TWAIN1_DSM", missing.c_str(), 1);
    setenv("TESSIVO_TWAIN2_DSM", missing.c_str(), 1);
}

QStringList withVirtualSources(const QStringList& listed)
{
    return listed + QStringList{Tessivo::TwainController::kVirtualFeederEntry,
                                Tessivo::TwainController::kVirtualFlatbedEntry};
}

Tessivo::ScannerConfig scanRequest(int dpi, int sourceMode, bool color, bool showNativeUi)
{
    Tessivo::ScannerConfig config;
    config.dpi = dpi;
    config.sourceMode = sourceMode;
    config.color = color;
    config.showNativeUi = showNativeUi;
    return config;
}

bool processGone(qint64 pid)
{
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace TessivoTest
