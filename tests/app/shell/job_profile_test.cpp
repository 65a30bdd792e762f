// The job profile record: the presets, the JSON form and the limits a stored profile is
// read back within.

#include "app/shell/job_profile.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Tessivo::JobProfile;

// Turns a JSON literal into an object. Text that doesn't parse, or whose root isn't an object,
// gives an empty object, so a typo in a table row would quietly test the defaults instead.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Compares the presets, in order, with a table. JobProfile fields without a column keep their
// default-constructed values in the expected record.
TEST(JobProfileRecord, PresetsCarryExactlyTheirOwnValues)
{
    struct Row {
        const char* name;
        int dpi, style, stroke, despeckle, thresholdMode;
        bool pdfA3Originals;
        int preferredExport;
        bool orient, deskew, borders, punchHoles, skipBlank;
    };
    const Row rows[] = {
        {"Standard Office (Default)", 300, 0, 0, 0, 1, false, 0, false, false, false, false, false},
        {"Invoices & Accounting", 300, 1, 1, 1, 1, false, 0, false, true, true, false, true},
        {"Faded Receipts & Thermal", 300, 2, 2, 1, 2, false, 0, false, true, true, false, false},
        {"Legal Discovery (CCITT G4)", 300, 0, 1, 1, 1, false, 1, true, true, false, true, true},
        {"Medical & High-Detail 400 DPI", 400, 1, 1, 2, 1, false, 0, true, true, true, true, true},
        {"Compliance Archive (PDF/A-3)", 300, 1, 1, 1, 1, true, 0, false, true, true, false, true},
    };
    const QList<JobProfile> presets = Tessivo::builtInJobProfiles();
    // This has to be an ASSERT: the loop indexes the presets by row number, and a shorter list
    // would be read out of range.
    ASSERT_EQ(presets.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        JobProfile expected;
        expected.name = QString::fromUtf8(row.name);
        expected.builtIn = true;
        expected.scanDpi = row.dpi;
        expected.styleIndex = row.style;
        expected.strokeIndex = row.stroke;
        expected.despeckleIndex = row.despeckle;
        expected.thresholdMode = row.thresholdMode;
        expected.embedOriginalPdfA3 = row.pdfA3Originals;
        expected.preferredExport = row.preferredExport;
        expected.autoOrientOnImport = row.orient;
        expected.autoDeskewOnImport = row.deskew;
        expected.autoCleanBordersOnImport = row.borders;
        expected.autoRemovePunchHolesOnImport = row.punchHoles;
        expected.autoSkipBlankOnImport = row.skipBlank;
        // Every preset keeps the OCR layer, fixed threshold 128, OCR engine 0 and ICR mode 0.
        EXPECT_TRUE(presets[i].embedSearchableOcr);
        // Checked against a literal because the expected record takes its threshold from the
        // default constructor. If that default moved, presets and expected record could move
        // together and the comparison below would still pass.
        EXPECT_EQ(presets[i].fixedThreshold, 128);
        EXPECT_EQ(presets[i], expected);
        // The name lookup ignores case: "STANDARD OFFICE (DEFAULT)" still counts as built in.
        EXPECT_TRUE(Tessivo::isBuiltInJobProfileName(expected.name.toUpper()));
    }
    // A preset's name without its suffix is no match, so a mere prefix isn't enough.
    EXPECT_FALSE(Tessivo::isBuiltInJobProfileName(QStringLiteral("Standard Office")));
}

// Writes a profile to JSON, checks the keys and two value types, then reads it back. Many fields
// are moved off their defaults, so a key that is lost on the way shows up as a difference.
TEST(JobProfileRecord, JsonFormHoldsTheSeventeenKeysAndReadsBackTheSameProfile)
{
    JobProfile profile;
    // The name holds characters outside ASCII, the last of them a surrogate pair in QString, and
    // has to survive the trip unchanged.
    profile.name = QStringLiteral("AP Vendor Invoices «Nord» 𝄞");
    profile.builtIn = true;
    // The numbers stay inside the limits applied on reading, as 600 does within 100 to 1200. A
    // value beyond them would come back changed and the round trip could not match.
    profile.scanDpi = 600;
    profile.styleIndex = 2;
    profile.strokeIndex = 1;
    profile.despeckleIndex = 3;
    profile.thresholdMode = 3;
    profile.fixedThreshold = 77;
    profile.embedSearchableOcr = false;
    profile.embedOriginalPdfA3 = true;
    profile.ocrEngineIndex = 2;
    profile.icrModeIndex = 1;
    profile.preferredExport = 1;
    profile.autoOrientOnImport = true;
    profile.autoRemovePunchHolesOnImport = true;

    const QJsonObject json = Tessivo::jobProfileToJson(profile);
    // QJsonObject returns its keys sorted, so the list is alphabetical and not in field order.
    // Comparing the whole list also catches an extra key, such as one for builtIn.
    EXPECT_EQ(
        json.keys(),
        (QStringList{"autoCleanBordersOnImport", "autoDeskewOnImport", "autoOrientOnImport",
                     "autoRemovePunchHolesOnImport", "autoSkipBlankOnImport", "despeckleIndex",
                     "embedOriginalPdfA3", "embedSearchableOcr", "fixedThreshold", "icrModeIndex",
                     "name", "ocrEngineIndex", "preferredExport", "scanDpi", "strokeIndex",
                     "styleIndex", "thresholdMode"}));
    // The stored type matters, because the reader ignores a flag that isn't a JSON boolean: a
    // stored 0 for embedSearchableOcr leaves that flag on.
    EXPECT_TRUE(json.value("embedOriginalPdfA3").isBool());
    EXPECT_TRUE(json.value("fixedThreshold").isDouble());

    // builtIn is never stored: whatever is read back is a custom profile.
    JobProfile expected = profile;
    expected.builtIn = false;
    EXPECT_EQ(Tessivo::jobProfileFromJson(json), expected);
    // An object without keys reads as a default profile, not as an error.
    EXPECT_EQ(Tessivo::jobProfileFromJson(QJsonObject()), JobProfile());
}

// Each row stores at most one key, reads the profile back and looks at one field. A number beyond
// a limit is pulled to that limit, while a value of the wrong type gives way to the default: 5000
// dpi becomes 1200, but the string "600" gives 300.
TEST(JobProfileRecord, StoredValuesAreReadWithinTheirLimitsOrAtTheirDefaults)
{
    using Field = std::function<int(const JobProfile&)>;
    const Field dpi = [](const JobProfile& p) { return p.scanDpi; };
    const Field fixed = [](const JobProfile& p) { return p.fixedThreshold; };
    const Field mode = [](const JobProfile& p) { return p.thresholdMode; };
    const Field style = [](const JobProfile& p) { return p.styleIndex; };
    const Field stroke = [](const JobProfile& p) { return p.strokeIndex; };
    const Field despeckle = [](const JobProfile& p) { return p.despeckleIndex; };
    const Field engine = [](const JobProfile& p) { return p.ocrEngineIndex; };
    const Field icr = [](const JobProfile& p) { return p.icrModeIndex; };
    const Field exportKind = [](const JobProfile& p) { return p.preferredExport; };
    // Flags are converted to int so that one Field type and one expected column serve numbers and
    // booleans alike.
    const Field ocrLayer = [](const JobProfile& p) { return int(p.embedSearchableOcr); };
    const Field deskew = [](const JobProfile& p) { return int(p.autoDeskewOnImport); };
    struct Row {
        const char* json;
        Field field;
        int expected;
    };
    // Null counts as a wrong type and not as zero: a null thresholdMode reads as 1, its default.
    // The two ends of a range are tried separately where both matter, as with fixedThreshold,
    // where 999 gives 245 and 3 gives 15.
    const Row rows[] = {
        {R"({"scanDpi": 50})", dpi, 100},
        {R"({"scanDpi": 5000})", dpi, 1200},
        {R"({"scanDpi": "600"})", dpi, 300},
        {R"({"scanDpi": 300.5})", dpi, 300},
        {R"({"fixedThreshold": 999})", fixed, 245},
        {R"({"fixedThreshold": 3})", fixed, 15},
        {R"({"thresholdMode": 9})", mode, 3},
        {R"({"thresholdMode": -2})", mode, 0},
        {R"({"thresholdMode": null})", mode, 1},
        {R"({"styleIndex": 7})", style, 2},
        {R"({"strokeIndex": -1})", stroke, 0},
        {R"({"despeckleIndex": 9})", despeckle, 3},
        {R"({"ocrEngineIndex": 5})", engine, 2},
        {R"({"icrModeIndex": -3})", icr, 0},
        {R"({"preferredExport": 4})", exportKind, 1},
        {R"({})", ocrLayer, 1},
        {R"({"embedSearchableOcr": 0})", ocrLayer, 1},
        {R"({"embedSearchableOcr": false})", ocrLayer, 0},
        {R"({"autoDeskewOnImport": "yes"})", deskew, 0},
        {R"({"autoDeskewOnImport": true})", deskew, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.field(Tessivo::jobProfileFromJson(parse(row.json))), row.expected)
            << row.json;

    // Whitespace around a stored name is trimmed, the space inside it stays. The raw string passes
    // the backslash on, so it is the JSON parser that turns \t into a tab.
    EXPECT_EQ(Tessivo::jobProfileFromJson(parse(R"({"name": "  Padded Name \t"})")).name,
              QStringLiteral("Padded Name"));
    // A name that isn't a string reads as empty; the number is not converted to "42".
    EXPECT_EQ(Tessivo::jobProfileFromJson(parse(R"({"name": 42})")).name, QString());
}

}  // namespace
