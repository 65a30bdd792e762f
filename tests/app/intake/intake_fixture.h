// A controller test with its own folder, an empty settings store and the stand-in bridge
// beside the test program set to a scenario (by default one that prints nothing, so no
// bridge sources are listed). Every bridge run appends its process id and arguments to
// a record that the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <filesystem>

#include "app/intake/scanner_config.h"
#include "tests/fake_dsm/fake_dsm_script.h"

namespace TessivoTest {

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
    // The stand-in becomes the real TessivoTwain32, against the two fake TWAIN managers
    // steered by `script`.
    void useRealBridge(const FakeDsmScript& script);
    // Sets TESSIVO_BRIDGE_CLIENT_TEST_DEADLINES_MS.
    void shortenBridgeDeadlines(int listingMs, int withDialogMs, int withoutDialogMs);

    // Saves `image` as FIXTURES/<name> in the format its suffix names.
    void writeFixture(const QString& name, const QImage& image);

    QList<BridgeRunRecord> bridgeRuns() const;

    std::filesystem::path root_;
    std::filesystem::path fixtures_;
};

// A scan request.
Tessivo::ScannerConfig scanRequest(int dpi, int sourceMode, bool color = false,
                                   bool showNativeUi = false);

// True when no process with this id exists any more (a zombie counts as existing).
bool processGone(qint64 pid);

}  // namespace TessivoTest
