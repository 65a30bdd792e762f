/*
 * Gives a test its own temporary folder and steers the bridge and the fake managers through
 * environment variables that point into it. SetUp creates the folder, clears the stored settings
 * and installs an empty scenario; a test may then write another scenario or switch to the real
 * bridge before its controller runs. Bridge runs come back through a plain text file, which
 * bridgeRuns parses. The environment belongs to the whole process, so a value set here lasts until
 * something sets or unsets it.
 */
#include "tests/app/intake/intake_fixture.h"

#include <signal.h>

#include <QFile>
#include <QSettings>

#include <cerrno>
#include <cstdlib>

#include "tests/support/gui_application.h"
#include "tests/support/test_environment.h"

namespace TessivoTest {

QString BridgeRunRecord::outFolder() const
{
    // With "--out" in last place there is no value to return: for {"--out"}, 0 + 1 < 1 is false
    // and the result is empty.
    const qsizetype at = arguments.indexOf(QStringLiteral("--out"));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

void IntakeTest::SetUp()
{
    ensure_gui_application();
    root_ = make_temp_dir("intake");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works with paths
    // built on an empty root.
    ASSERT_FALSE(root_.empty());
    fixtures_ = root_ / "fixtures";
    std::filesystem::create_directory(fixtures_);
    // The whole program may run in one process: no test sees another's choice.
    QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise")).clear();

    setenv("TESSIVO_FAKE_BRIDGE_RECORD", (root_ / "bridge_runs.txt").c_str(), 1);
    setenv("FIXTURES", fixtures_.c_str(), 1);
    setenv("TESSIVO_REAL_BRIDGE", TESSIVO_BRIDGE_PROGRAM, 1);
    // Deadlines set by an earlier test in this process would otherwise still apply.
    unsetenv("TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS");
    unsetenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS");
    setScenario(QString());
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
    const std::filesystem::path path = root_ / "dsm_script.txt";
    ASSERT_TRUE(write_fake_dsm_script(path.string(), script));
    setenv("TESSIVO_TWAIN1_DSM", TESSIVO_FAKE_TWAIN1_DSM, 1);
    setenv("TESSIVO_TWAIN2_DSM", TESSIVO_FAKE_TWAIN2_DSM, 1);
    setenv("TESSIVO_FAKE_DSM_SCRIPT", path.c_str(), 1);
    setenv("TESSIVO_FAKE_DSM_LOG", (root_ / "managers.log").c_str(), 1);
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
    // "run 41", "--out", "/tmp/a" on three lines give one record with pid 41 and two arguments.
    // Lines before the first run line are dropped.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("run "))) {
            runs.append(BridgeRunRecord{line.mid(4).toLongLong(), {}});
        } else if (!runs.isEmpty()) {
            runs.last().arguments.append(line);
        }
    }
    return runs;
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
    // Signal 0 delivers nothing and just looks the process up. ESRCH is asked for because kill
    // also fails, with EPERM, for a process that exists; ids of 0 and below would address process
    // groups.
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace TessivoTest
