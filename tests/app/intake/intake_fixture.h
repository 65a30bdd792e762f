// A controller test with its own folder, an empty settings store, no scanner service
// (SANE without backends, no TWAIN manager) and the stand-in bridge beside the test
// program set to a scenario (by default one that prints nothing, so no bridge sources are
// listed). Every bridge run appends its process id and arguments to
// a record that the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/intake/scanner_config.h"
#include "app/intake/twain_controller.h"
#include "tests/app/intake/controller_signal_log.h"
#include "tests/fake_dsm/fake_dsm_script.h"

namespace TessivoTest {

// The opaque parent window handle the tests hand to initialize; the fake TWAIN managers
// refuse a null one, as real managers may.
inline constexpr WId kTestWindow = 0x5eed;

struct BridgeRunRecord {
    qint64 pid = 0;
    QStringList arguments;
    // The value after "--out"; empty for a listing.
    QString outFolder() const;
};

class IntakeTest : public testing::Test {
protected:
    void SetUp() override;

    // The stand-in runs `shell` (a POSIX shell fragment; OUT is the "--out" folder and
    // FIXTURES the folder of writeFixture) instead of the bridge.
    void setScenario(const QString& shell);
    // Both TWAIN manager names point at the fake managers, steered by `script` (written
    // again by every call) and logging to managerLog.
    void useFakeManagers(const FakeDsmScript& script);
    // The stand-in becomes the real TessivoTwain32, against the fake managers.
    void useRealBridge(const FakeDsmScript& script);
    // The fake managers' calls, one line each; and those that broke the TWAIN order.
    std::vector<std::string> managerLog() const;
    std::vector<std::string> sequenceErrors() const;

    // Lists with a new controller_, selects `entry`, scans it to its outcome and returns
    // every signal from the opening status on; the controller was idle at the outcome.
    std::unique_ptr<ControllerSignalLog> scan(const Tessivo::ScannerConfig& request,
                                              const QString& entry);
    // SANE with its "test" backend alone; `settings` are lines of its test.conf, after a
    // base of one device, grey 8-bit, white 2 x 1 inch pages at 50 dpi. The base sets every
    // setting a test changes: the backend stays loaded, and its defaults with it.
    void useSaneTestBackend(const std::string& settings);
    // SANE with the fake backend of tests/fake_sane alone, steered by `script`; its log
    // of option sets, starts and cancels comes back from fakeSaneLog.
    void useFakeSaneBackend(const std::string& script);
    std::vector<std::string> fakeSaneLog() const;

    // Lists the test device under the name `alias` instead of "test:0"; unplugging takes
    // the name away again (the test backend itself cannot lose its only device).
    void aliasSaneTestDevice(const std::string& alias);
    void unplugSaneTestDevice();

    // Sets TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS.
    void shortenBridgeDeadlines(int listingMs, int withDialogMs, int withoutDialogMs);

    // Saves `image` as FIXTURES/<name> in the format its suffix names.
    void writeFixture(const QString& name, const QImage& image);

    QList<BridgeRunRecord> bridgeRuns() const;

    std::filesystem::path root_;
    std::filesystem::path fixtures_;
    std::unique_ptr<Tessivo::TwainController> controller_;
};

// Points SANE at a configuration without backends and both TWAIN manager names at a
// library that does not exist inside `folder`.
void isolateScannerServices(const std::filesystem::path& folder);

// `listed` followed by the two virtual entries, as every listing ends.
QStringList withVirtualSources(const QStringList& listed);

// A scan request.
Tessivo::ScannerConfig scanRequest(int dpi, int sourceMode, bool color = false,
                                   bool showNativeUi = false);

// True when no process with this id exists any more (a zombie counts as existing).
bool processGone(qint64 pid);

}  // namespace TessivoTest
