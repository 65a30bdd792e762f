/*
 * Checks how stamp settings are loaded and saved through QSettings and how ranges of Bates numbers
 * are handed out from them. The next free number lives in the store, so the tests put a start
 * number there, reserve ranges and read the raw value back. Competing processes and a failing disk
 * are produced with forked children, which share the store with the test but have their own memory
 * and limits. The tests of defaults and of empty reservations need a store with nothing in it when
 * they start.
 */
#include "core/imaging/qt/stamp/stamp_settings.h"

#include "tests/support/forked_child.h"

#include <QSettings>

#include <csignal>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

using Tessivo::StampSettings;

namespace {

QSettings current_store()
{
    // A new object per call: a temporary one is destroyed at the end of its statement, and
    // QSettings writes pending changes when destroyed, so the next load finds them.
    return QSettings(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
}
// Differs from the current store by the organisation name alone.
QSettings older_store()
{
    return QSettings(QStringLiteral("OrvaneLabs"), QStringLiteral("TessivoEnterprise"));
}

qint64 stored_start()
{
    // Reads the store directly, past the clamping of loadStampSettings; a missing key reads as 0.
    return current_store().value("Stamping/StartNumber").toLongLong();
}

// The first number of a reservation of `pages`, or -1 when it is refused (its message
// in `error`).
qint64 reserve(int pages, QString* error = nullptr)
{
    // reserveBatesRange fills these defaults from the store, so after a success startNumber is the
    // first number of the range.
    StampSettings settings;
    QString message;
    const bool reserved = Tessivo::reserveBatesRange(pages, settings, message);
    if (error != nullptr) *error = message;
    return reserved ? settings.startNumber : -1;
}

// Saves a full set of settings, so the fields not named here go back to their defaults in the
// store.
void store_bates(qint64 start, const QString& templateText, bool autoIncrement = true)
{
    StampSettings settings;
    settings.startNumber = start;
    settings.templateText = templateText;
    settings.autoIncrement = autoIncrement;
    Tessivo::saveStampSettings(settings);
}

}  // namespace

TEST(StampSettings, DefaultsWhenNothingIsStored)
{
    const StampSettings s = Tessivo::loadStampSettings();
    EXPECT_EQ(s.templateText, "{BATES}");
    EXPECT_EQ(s.batesPrefix, "DOC-2026-");
    EXPECT_EQ(s.startNumber, 1);
    EXPECT_EQ(s.zeroPadDigits, 6);
    EXPECT_TRUE(s.autoIncrement);
    EXPECT_EQ(s.position, 0);
    EXPECT_EQ(s.fontSizePt, 11);
    EXPECT_TRUE(s.whiteBackingBox);
    EXPECT_FALSE(s.drawBorder);
}

TEST(StampSettings, LoadClampsStoredValues)
{
    // Text that is no number gives the lower bound, as "many" and "12x" do, but a number too long
    // for 64 bits goes to the bound on its side: the long row of nines gives 999999999999, and
    // with a minus sign it gives 1. Stored values stay from case to case, so a case looks at its
    // own key alone.
    struct Case {
        const char* key;
        QVariant stored;
        qint64 expected;
    } cases[] = {
        {"Stamping/ZeroPadDigits", 20, 12},
        {"Stamping/ZeroPadDigits", 0, 1},
        {"Stamping/ZeroPadDigits", "many", 1},
        {"Stamping/Position", 9, 5},
        {"Stamping/Position", -1, 0},
        {"Stamping/FontSizePt", 3, 7},
        {"Stamping/FontSizePt", 50, 36},
        {"Stamping/StartNumber", 0, 1},
        {"Stamping/StartNumber", qint64(10000000000000), 999999999999},
        {"Stamping/StartNumber", "12x", 1},
        {"Stamping/StartNumber", qint64(5000000000), 5000000000},
        {"Stamping/StartNumber", "99999999999999999999", 999999999999},
        {"Stamping/StartNumber", "-99999999999999999999", 1},
        {"Stamping/ZeroPadDigits", "99999999999999999999", 12},
    };
    for (const Case& c : cases) {
        current_store().setValue(c.key, c.stored);
        const StampSettings s = Tessivo::loadStampSettings();
        const QString key = c.key;
        const qint64 loaded = key.endsWith("Digits")     ? s.zeroPadDigits
                              : key.endsWith("Position") ? s.position
                              : key.endsWith("SizePt")   ? s.fontSizePt
                                                         : s.startNumber;
        EXPECT_EQ(loaded, c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST(StampSettings, OlderStoreIsTheFallbackPerKey)
{
    older_store().setValue("Stamping/BatesPrefix", "OLD-");
    older_store().setValue("Stamping/Position", 3);
    older_store().setValue("Stamping/DrawBorder", true);
    // Position is in both stores and the current one wins; the prefix and the border are in the
    // older store alone.
    current_store().setValue("Stamping/Position", 4);
    const StampSettings s = Tessivo::loadStampSettings();
    EXPECT_EQ(s.batesPrefix, "OLD-");
    EXPECT_EQ(s.position, 4);
    EXPECT_TRUE(s.drawBorder);

    Tessivo::saveStampSettings(s);
    EXPECT_EQ(older_store().value("Stamping/Position").toInt(), 3)
        << "the older store is never written";
}

TEST(StampSettings, SaveWritesAllKeysClamped)
{
    StampSettings s;
    s.templateText = "{BATES} {DATE}";
    s.batesPrefix = "ACME-";
    s.startNumber = 10000000000000;
    s.zeroPadDigits = 40;
    s.autoIncrement = false;
    s.position = 2;
    s.fontSizePt = 1;
    s.whiteBackingBox = false;
    s.drawBorder = true;
    Tessivo::saveStampSettings(s);

    QSettings store = current_store();
    // One key for each of the nine fields set above.
    EXPECT_EQ(store.allKeys().size(), 9);
    EXPECT_EQ(store.value("Stamping/StartNumber").toLongLong(), 999999999999);
    EXPECT_EQ(store.value("Stamping/ZeroPadDigits").toInt(), 12);
    EXPECT_EQ(store.value("Stamping/FontSizePt").toInt(), 7);
    const StampSettings back = Tessivo::loadStampSettings();
    EXPECT_EQ(back.templateText, s.templateText);
    EXPECT_EQ(back.batesPrefix, "ACME-");
    EXPECT_FALSE(back.autoIncrement);
    EXPECT_EQ(back.position, 2);
    EXPECT_FALSE(back.whiteBackingBox);
    EXPECT_TRUE(back.drawBorder);
}

TEST(BatesReservation, AdvancesOnlyForBatesTemplatesWithAutoIncrement)
{
    store_bates(100, "RECEIVED {DATE}");
    EXPECT_EQ(reserve(10), 100);
    EXPECT_EQ(stored_start(), 100);

    store_bates(100, "{BATES}");
    EXPECT_EQ(reserve(10), 100);
    EXPECT_EQ(stored_start(), 110);
    // A request for no pages reports the next number and takes nothing.
    EXPECT_EQ(reserve(0), 110);
    EXPECT_EQ(stored_start(), 110);

    store_bates(100, "Page {bates}", false);
    EXPECT_EQ(reserve(10), 100);
    EXPECT_EQ(stored_start(), 100);
}

// Near the top of the number space a range that does not fit is refused; one that fits is
// handed out; no number is handed out twice (the ranges ran past the largest number, and
// the last two reservations both got 999999999999).
TEST(BatesReservation, RangesThatDoNotFitBelowTheLargestNumberAreRefused)
{
    store_bates(999999999990, "{BATES}");
    // The number after a range must itself be storable, so start + pages may not pass
    // 999999999999. From 999999999990, 5 pages leave 999999999995; 5 more would need 1000000000000
    // and are refused; 4 reach 999999999999. From there not even one page fits, so that last
    // number is not handed out. The steps build on each other and must stay in this order.
    const struct {
        int pages;
        qint64 start;  // -1: refused
        qint64 storedAfter;
    } steps[] = {
        {20, -1, 999999999990}, {5, 999999999990, 999999999995},
        {5, -1, 999999999995},  {4, 999999999995, 999999999999},
        {1, -1, 999999999999},  {0, 999999999999, 999999999999},
    };
    for (const auto& step : steps) {
        QString error;
        EXPECT_EQ(reserve(step.pages, &error), step.start) << step.pages << " pages";
        EXPECT_EQ(stored_start(), step.storedAfter) << step.pages << " pages";
        // The message is empty exactly when the range was granted.
        EXPECT_EQ(error.isEmpty(), step.start >= 0) << error.toStdString();
    }
    QString error;
    reserve(20, &error);
    EXPECT_EQ(error,
              "Only 0 Bates numbers are left from 999999999999, too few for 20 pages. Set a new "
              "start number in the stamp settings.");

    // A start loaded clamped from above the range has no numbers left either.
    current_store().setValue("Stamping/StartNumber", "99999999999999999999");
    EXPECT_EQ(reserve(1), -1);
}

// A next number that cannot be stored (here: files limited to a few bytes, as on a full
// disk) fails the reservation: it used to succeed, and the next one handed out the same
// range again.
TEST(BatesReservation, FailsWhenTheNextNumberCannotBeStored)
{
    store_bates(100, "{BATES}");
    // The file size limit and the signal setting belong to the process, so they end with the child
    // and the test itself can still write to the store below.
    TessivoTest::ForkedChild child(
        [] {
            // A write past the limit raises SIGXFSZ, which ends the process by default. With the
            // signal ignored, the write fails with an error that the reservation can report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit tiny{16, 16};
            setrlimit(RLIMIT_FSIZE, &tiny);
            QString error;
            const qint64 start = reserve(3, &error);
            return std::to_string(start) + " " + error.toStdString();
        },
        TessivoTest::ForkedChild::After::exit);
    const std::string report = child.report();
    EXPECT_EQ(child.wait_for_exit(), 0);

    EXPECT_EQ(report.substr(0, 3), "-1 ") << report;
    EXPECT_NE(report.find("could not be saved"), std::string::npos) << report;
    EXPECT_NE(report.find("free disk space"), std::string::npos) << report;
    EXPECT_EQ(stored_start(), 100);
    EXPECT_EQ(reserve(3), 100) << "nothing was handed out by the failed reservation";
    EXPECT_EQ(stored_start(), 103);
}

TEST(BatesReservation, NothingStoredForZeroPages)
{
    EXPECT_EQ(reserve(0), 1);
    // The 1 above is the default; asking for nothing must not write it to the store.
    EXPECT_FALSE(current_store().contains("Stamping/StartNumber"));
}

TEST(BatesReservation, RangesNeverOverlapAcrossProcesses)
{
    constexpr int kChildren = 3;
    constexpr int kRounds = 20;
    constexpr int kPages = 3;
    store_bates(1, "{BATES}");

    // The children run at the same time: each reports its starts only when all its rounds
    // are done.
    std::vector<std::unique_ptr<TessivoTest::ForkedChild>> children;
    // All children are started before the first report is awaited, so their reservations can
    // overlap in time.
    for (int c = 0; c < kChildren; ++c)
        children.push_back(std::make_unique<TessivoTest::ForkedChild>(
            [] {
                std::string starts;
                for (int r = 0; r < kRounds; ++r) starts += std::to_string(reserve(kPages)) + " ";
                return starts;
            },
            TessivoTest::ForkedChild::After::exit));
    std::vector<qint64> starts;
    for (const auto& child : children) {
        std::istringstream reported(child->report());
        for (qint64 start = 0; reported >> start;) starts.push_back(start);
        EXPECT_EQ(child->wait_for_exit(), 0);
    }

    ASSERT_EQ(starts.size(), size_t(kChildren * kRounds));
    std::set<qint64> numbers;
    // insert reports false for a number already in the set, so two ranges that share even one
    // number fail.
    for (qint64 s : starts)
        for (int p = 0; p < kPages; ++p)
            EXPECT_TRUE(numbers.insert(s + p).second) << "repeated " << s + p;
    // 3 * 20 * 3 = 180 different numbers from 1 to 180 leave no gap, and the next start is 181.
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), kChildren * kRounds * kPages);
    EXPECT_EQ(stored_start(), 1 + kChildren * kRounds * kPages);
}

// A save keeping the next number stores the number another process left, not the one loaded
// before it reserved: writing the loaded number back handed the reserved numbers out again.
TEST(StampSettings, SaveKeepingTheNextNumberKeepsWhatAnotherProcessReserved)
{
    store_bates(1, "{BATES}");
    // Holds start number 1; the child then takes 1 to 5 and leaves 6 in the store.
    StampSettings edited = Tessivo::loadStampSettings();
    TessivoTest::ForkedChild child([] { return std::to_string(reserve(5)); },
                                   TessivoTest::ForkedChild::After::exit);
    EXPECT_EQ(child.report(), "1");
    EXPECT_EQ(child.wait_for_exit(), 0);

    edited.batesPrefix = "EXH-";
    edited.zeroPadDigits = 40;
    // The returned settings match what was stored: the number comes from the store and not from
    // `edited`, and the digits are clamped from 40 to 12.
    const StampSettings stored = Tessivo::saveStampSettingsKeepingNextNumber(edited);
    EXPECT_EQ(stored.startNumber, 6);
    EXPECT_EQ(stored.zeroPadDigits, 12);
    EXPECT_EQ(stored_start(), 6);
    EXPECT_EQ(Tessivo::loadStampSettings().batesPrefix, "EXH-");
    EXPECT_EQ(reserve(3), 6);
}
