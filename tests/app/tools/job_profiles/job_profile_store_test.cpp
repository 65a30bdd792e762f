// Custom job profiles and the active name in the settings stores: what is written, what
// is read back, the older store, and stored values that cannot be read.

#include "app/tools/job_profiles/job_profile_store.h"

#include "app/shell/settings_stores.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Tessivo::JobProfile;

// Saves and loads profile lists through the store functions and compares what comes back by name
// and by value. The built-in presets lead each loaded list, so the expected lists are
// presetNames() followed by the custom names. Where saving could not produce the stored value, a
// test writes raw bytes under the key itself. The last test fills the older store first and then
// saves to the program's own, to show which of the two is read at each point.
const QString kCustomKey = QStringLiteral("Workflow/CustomJobProfilesJson");
const QString kActiveKey = QStringLiteral("Workflow/ActiveJobProfileName");

JobProfile custom(const QString& name, int dpi)
{
    JobProfile profile;
    profile.name = name;
    profile.scanDpi = dpi;
    return profile;
}

QStringList names(const QList<JobProfile>& profiles)
{
    QStringList list;
    for (const JobProfile& profile : profiles) list.append(profile.name);
    return list;
}

QStringList presetNames()
{
    return names(Tessivo::builtInJobProfiles());
}

TEST(JobProfileStore, CustomProfilesRoundTripAfterThePresetsInTheirOrder)
{
    // The non-ASCII name and the changed fields are compared as one value with loaded[6] further
    // down.
    JobProfile detailed = custom(QStringLiteral("Zürich Contracts"), 600);
    detailed.thresholdMode = 3;
    detailed.fixedThreshold = 90;
    detailed.embedOriginalPdfA3 = true;
    detailed.autoSkipBlankOnImport = true;
    QList<JobProfile> list = Tessivo::builtInJobProfiles();
    // Four profiles are appended but three are stored: the blank name is dropped, while both
    // entries named "Dup" stay, in this order.
    list << detailed << custom(QStringLiteral("   "), 200) << custom(QStringLiteral("Dup"), 200)
         << custom(QStringLiteral("Dup"), 400);
    Tessivo::saveCustomJobProfiles(list);

    // Compact JSON of the custom profiles with a name, and nothing in the older store.
    const QByteArray stored = Tessivo::ProgramSettings().value(kCustomKey).toByteArray();
    // Indented JSON would contain line feeds and a space after each colon, so their absence shows
    // the compact form.
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_FALSE(stored.contains(": "));
    EXPECT_EQ(QJsonDocument::fromJson(stored).array().size(), 3);
    EXPECT_FALSE(Tessivo::OlderProgramSettings().contains(kCustomKey));

    const QList<JobProfile> loaded = Tessivo::loadJobProfiles();
    EXPECT_EQ(names(loaded), (presetNames() + QStringList{"Zürich Contracts", "Dup", "Dup"}));
    // Six presets and three custom profiles make 9. This has to stop the test on failure, because
    // the indexes up to 8 are read next.
    ASSERT_EQ(loaded.size(), 9);
    EXPECT_EQ(loaded[6], detailed);
    EXPECT_EQ(loaded[7].scanDpi, 200);
    EXPECT_EQ(loaded[8].scanDpi, 400);
    EXPECT_TRUE(loaded[5].builtIn);
}

TEST(JobProfileStore, UnreadableValuesGiveThePresetsAndBadElementsAreSkipped)
{
    struct Row {
        const char* name;
        QByteArray stored;
        QStringList customNames;
    };
    // Of the eight elements in the last row one survives: the numbers, texts, nulls, blank or
    // absent names and a preset's name in other letter case are skipped, and " Kept " loses its
    // spaces.
    const Row rows[] = {
        {"not JSON", "[{\"name\": \"Cut", {}},
        {"an object, not an array", R"({"name": "Lonely"})", {}},
        {"empty", "", {}},
        {"bad elements among good ones",
         R"json([1, "text", null, {"name": ""}, {"name": "  "}, {"scanDpi": 400},
              {"name": "standard office (DEFAULT)"}, {"name": " Kept "}])json",
         {"Kept"}},
    };
    for (const Row& row : rows) {
        // The key is present in each row, even the empty one, so a bad value leads to the presets
        // and not to the older store.
        Tessivo::ProgramSettings().setValue(kCustomKey, row.stored);
        EXPECT_EQ(names(Tessivo::loadJobProfiles()), presetNames() + row.customNames) << row.name;
    }
}

TEST(JobProfileStore, ReadsFallBackToTheOlderStoreOnlyWhileTheProgramsStoreLacksTheKey)
{
    // With no active name in either store the default preset's name is returned.
    EXPECT_EQ(Tessivo::loadActiveJobProfileName(), QStringLiteral("Standard Office (Default)"));
    Tessivo::OlderProgramSettings older;
    older.setValue(kCustomKey, QByteArray(R"([{"name": "Legacy", "scanDpi": 200}])"));
    older.setValue(kActiveKey, QStringLiteral("Legacy"));
    older.sync();
    EXPECT_EQ(names(Tessivo::loadJobProfiles()), presetNames() + QStringList{"Legacy"});
    EXPECT_EQ(Tessivo::loadActiveJobProfileName(), QStringLiteral("Legacy"));

    // Saving no custom profile still stores the empty list, which hides the older one.
    Tessivo::saveCustomJobProfiles(Tessivo::builtInJobProfiles());
    Tessivo::saveActiveJobProfileName(QStringLiteral("Invoices & Accounting"));
    EXPECT_EQ(names(Tessivo::loadJobProfiles()), presetNames());
    EXPECT_EQ(Tessivo::loadActiveJobProfileName(), QStringLiteral("Invoices & Accounting"));
    // The older store is opened again to show that saving wrote to the program's store and left
    // this one as it was.
    Tessivo::OlderProgramSettings reread;
    EXPECT_EQ(reread.value(kActiveKey).toString(), QStringLiteral("Legacy"));
}

}  // namespace
