/*
 * Checks how the OCR settings are loaded from and saved to QSettings. Saving writes numbers as
 * they are and trims the model folder; loading clamps the numbers, trims again and fills in
 * defaults, so a bad stored value is corrected on the way in. The tests write to the store
 * directly to set up or inspect what the two functions see.
 */
#include "core/recognition/qt/ocr_settings.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace Tessivo {
namespace {

// The test main gives every test process its own empty HOME and XDG folders, so each test
// starts from an empty store.

TEST(OcrSettings, AnEmptyStoreGivesTheDefaults)
{
    const OcrSettings settings = loadOcrSettings();
    EXPECT_EQ(settings.engine, 0);
    EXPECT_EQ(settings.icrMode, 0);
    EXPECT_EQ(settings.device, 0);
    EXPECT_EQ(settings.dpiX, 300);
    EXPECT_EQ(settings.dpiY, 0);
    EXPECT_TRUE(settings.modelDir.isEmpty());
    EXPECT_TRUE(settings.allowWindowsFallback);
}

TEST(OcrSettings, StoredChoicesAreClampedOnLoad)
{
    struct Case {
        const char* name;
        QVariant stored;
        int loaded;
    };
    // All three keys share the range 0 to 2, so one table serves them. Text is converted where it
    // is a number and otherwise counts as 0.
    const Case cases[] = {
        {"above the range", 7, 2},
        {"below the range", -3, 0},
        {"in range", 1, 1},
        {"text that is not a number", QStringLiteral("fast"), 0},
        {"number as text", QStringLiteral("2"), 2},
    };
    for (const char* key : {"ocr/engine", "ocr/icrMode", "ocr/device"}) {
        for (const auto& c : cases) {
            {
                // The inner block ends the life of s before loading, and its destructor writes out
                // pending changes. Clearing first removes the key of the previous round.
                QSettings s(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
                s.clear();
                s.setValue(QLatin1String(key), c.stored);
            }
            const OcrSettings loaded = loadOcrSettings();
            const int value =
                QString::fromLatin1(key) == QStringLiteral("ocr/engine")    ? loaded.engine
                : QString::fromLatin1(key) == QStringLiteral("ocr/icrMode") ? loaded.icrMode
                                                                            : loaded.device;
            EXPECT_EQ(value, c.loaded) << key << ": " << c.name;
        }
    }
}

TEST(OcrSettings, SavesFieldsUnclampedAndTheModelFolderTrimmed)
{
    OcrSettings settings;
    // Outside the range on purpose: it must be stored as 5 and come back as 2.
    settings.engine = 5;
    settings.icrMode = 2;
    settings.device = 1;
    // Only the ends are trimmed; the space inside the path belongs to the name and stays.
    settings.modelDir = QStringLiteral("  /opt/models/ icr \t");
    settings.dpiX = 600;
    settings.allowWindowsFallback = false;
    saveOcrSettings(settings);

    {
        QSettings s(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
        EXPECT_EQ(s.value(QStringLiteral("ocr/engine")).toInt(), 5);
        EXPECT_EQ(s.value(QStringLiteral("ocr/modelDir")).toString(),
                  QStringLiteral("/opt/models/ icr"));
        EXPECT_EQ(s.allKeys().size(), 4);  // dpi and fallback are never stored
        // Spaces put in behind the back of saveOcrSettings show that loading trims by itself.
        s.setValue(QStringLiteral("ocr/modelDir"), QStringLiteral("  /srv/m  "));
    }
    const OcrSettings loaded = loadOcrSettings();
    EXPECT_EQ(loaded.engine, 2);
    EXPECT_EQ(loaded.icrMode, 2);
    EXPECT_EQ(loaded.device, 1);
    EXPECT_EQ(loaded.modelDir, QStringLiteral("/srv/m"));
    // The 600 and the disabled fallback set above are lost, and the defaults return.
    EXPECT_EQ(loaded.dpiX, 300);
    EXPECT_TRUE(loaded.allowWindowsFallback);
}

TEST(OcrSettings, EngineDisplayNames)
{
    EXPECT_EQ(ocrEngineDisplayName(0), QStringLiteral("Windows OCR"));
    EXPECT_EQ(ocrEngineDisplayName(1), QStringLiteral("Neural ICR"));
    EXPECT_EQ(ocrEngineDisplayName(2), QStringLiteral("Auto"));
    // A number outside 0 to 2 gets the name of engine 0.
    EXPECT_EQ(ocrEngineDisplayName(-1), QStringLiteral("Windows OCR"));
    EXPECT_EQ(ocrEngineDisplayName(3), QStringLiteral("Windows OCR"));
}

}  // namespace
}  // namespace Tessivo
