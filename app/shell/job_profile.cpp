/*
 * Turns profiles into JSON and back, and builds the presets from one constant table. Writing
 * copies the fields as they stand; reading does the checking, so a damaged or hand-edited profile
 * still gives values within range. The key strings are spelled out in both directions and must
 * stay equal, or a field silently falls back to its default on reading. The preset table feeds
 * both the preset list and the name check, so a new row reaches both at once.
 */
#include "app/shell/job_profile.h"

#include <QJsonValue>

#include <algorithm>

namespace Tessivo {

namespace {

// The fallback covers a missing key, another JSON type and a fraction; the clamp then covers whole
// numbers out of range. For scanDpi, 5000 gives 1200 and 20 gives 100, while 299.5 or the string
// "600" gives the fallback 300.
int clampedInt(const QJsonObject& object, const char* key, int fallback, int low, int high)
{
    return std::clamp(object.value(QLatin1String(key)).toInt(fallback), low, high);
}

// No conversion takes place: a stored 1 or "true" is not a JSON boolean and gives the fallback.
bool boolOr(const QJsonObject& object, const char* key, bool fallback)
{
    return object.value(QLatin1String(key)).toBool(fallback);
}

// One preset: the values that differ between presets; every other field keeps the record's
// default (fixed threshold 128, OCR engine 0, ICR mode 0).
struct Preset {
    // The rows below fill these members by position. Neighbours share a type, so two swapped
    // values would still compile; a new member needs its value at the same place in each row.
    const char* name;
    int dpi, style, stroke, despeckle, thresholdMode;
    bool ocrLayer, pdfA3Originals;
    int preferredExport;
    bool orient, deskew, borders, punchHoles, skipBlank;
};

// The default preset has to stay first, as the list keeps this order. Read a row by position:
// "Faded Receipts & Thermal" is 300 dpi, style 2, stroke 2, despeckle 1, threshold mode 2, with
// the OCR layer, without PDF/A-3 originals, export 0, and of the five import steps just deskew and
// border cleaning.
constexpr Preset kPresets[] = {
    {kDefaultJobProfileName, 300, 0, 0, 0, 1, true, false, 0, false, false, false, false, false},
    {"Invoices & Accounting", 300, 1, 1, 1, 1, true, false, 0, false, true, true, false, true},
    {"Faded Receipts & Thermal", 300, 2, 2, 1, 2, true, false, 0, false, true, true, false, false},
    {"Legal Discovery (CCITT G4)", 300, 0, 1, 1, 1, true, false, 1, true, true, false, true, true},
    {"Medical & High-Detail 400 DPI", 400, 1, 1, 2, 1, true, false, 0, true, true, true, true,
     true},
    {"Compliance Archive (PDF/A-3)", 300, 1, 1, 1, 1, true, true, 0, false, true, true, false,
     true},
};

}  // namespace

// Nothing is clamped here, so a scanDpi of 50 is written as 50 and comes back as 100. A preset
// that makes the round trip also loses builtIn and therefore no longer compares equal to itself.
QJsonObject jobProfileToJson(const JobProfile& profile)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), profile.name);
    object.insert(QStringLiteral("scanDpi"), profile.scanDpi);
    object.insert(QStringLiteral("styleIndex"), profile.styleIndex);
    object.insert(QStringLiteral("strokeIndex"), profile.strokeIndex);
    object.insert(QStringLiteral("despeckleIndex"), profile.despeckleIndex);
    object.insert(QStringLiteral("thresholdMode"), profile.thresholdMode);
    object.insert(QStringLiteral("fixedThreshold"), profile.fixedThreshold);
    object.insert(QStringLiteral("embedSearchableOcr"), profile.embedSearchableOcr);
    object.insert(QStringLiteral("embedOriginalPdfA3"), profile.embedOriginalPdfA3);
    object.insert(QStringLiteral("ocrEngineIndex"), profile.ocrEngineIndex);
    object.insert(QStringLiteral("icrModeIndex"), profile.icrModeIndex);
    object.insert(QStringLiteral("preferredExport"), profile.preferredExport);
    object.insert(QStringLiteral("autoOrientOnImport"), profile.autoOrientOnImport);
    object.insert(QStringLiteral("autoDeskewOnImport"), profile.autoDeskewOnImport);
    object.insert(QStringLiteral("autoCleanBordersOnImport"), profile.autoCleanBordersOnImport);
    object.insert(QStringLiteral("autoRemovePunchHolesOnImport"),
                  profile.autoRemovePunchHolesOnImport);
    object.insert(QStringLiteral("autoSkipBlankOnImport"), profile.autoSkipBlankOnImport);
    return object;
}

JobProfile jobProfileFromJson(const QJsonObject& object)
{
    JobProfile profile;
    // A missing name, or one that is not a string, becomes empty and is passed on; it is up to the
    // caller to deal with it.
    profile.name = object.value(QLatin1String("name")).toString().trimmed();
    // The fallbacks from here on repeat the default member values of JobProfile. Change both
    // together, or a profile lacking a key would differ from a freshly made one.
    profile.scanDpi = clampedInt(object, "scanDpi", 300, 100, 1200);
    profile.styleIndex = clampedInt(object, "styleIndex", 0, 0, 2);
    profile.strokeIndex = clampedInt(object, "strokeIndex", 0, 0, 2);
    profile.despeckleIndex = clampedInt(object, "despeckleIndex", 0, 0, 3);
    profile.thresholdMode = clampedInt(object, "thresholdMode", 1, 0, 3);
    profile.fixedThreshold = clampedInt(object, "fixedThreshold", 128, 15, 245);
    profile.embedSearchableOcr = boolOr(object, "embedSearchableOcr", true);
    profile.embedOriginalPdfA3 = boolOr(object, "embedOriginalPdfA3", false);
    profile.ocrEngineIndex = clampedInt(object, "ocrEngineIndex", 0, 0, 2);
    profile.icrModeIndex = clampedInt(object, "icrModeIndex", 0, 0, 2);
    profile.preferredExport = clampedInt(object, "preferredExport", 0, 0, 1);
    profile.autoOrientOnImport = boolOr(object, "autoOrientOnImport", false);
    profile.autoDeskewOnImport = boolOr(object, "autoDeskewOnImport", false);
    profile.autoCleanBordersOnImport = boolOr(object, "autoCleanBordersOnImport", false);
    profile.autoRemovePunchHolesOnImport = boolOr(object, "autoRemovePunchHolesOnImport", false);
    profile.autoSkipBlankOnImport = boolOr(object, "autoSkipBlankOnImport", false);
    return profile;
}

QList<JobProfile> builtInJobProfiles()
{
    QList<JobProfile> profiles;
    for (const Preset& preset : kPresets) {
        // Starts from the record's defaults, which supply the fields that Preset does not carry:
        // fixedThreshold, ocrEngineIndex and icrModeIndex.
        JobProfile profile;
        profile.name = QString::fromUtf8(preset.name);
        profile.builtIn = true;
        profile.scanDpi = preset.dpi;
        profile.styleIndex = preset.style;
        profile.strokeIndex = preset.stroke;
        profile.despeckleIndex = preset.despeckle;
        profile.thresholdMode = preset.thresholdMode;
        profile.embedSearchableOcr = preset.ocrLayer;
        profile.embedOriginalPdfA3 = preset.pdfA3Originals;
        profile.preferredExport = preset.preferredExport;
        profile.autoOrientOnImport = preset.orient;
        profile.autoDeskewOnImport = preset.deskew;
        profile.autoCleanBordersOnImport = preset.borders;
        profile.autoRemovePunchHolesOnImport = preset.punchHoles;
        profile.autoSkipBlankOnImport = preset.skipBlank;
        profiles.append(profile);
    }
    return profiles;
}

// Compares whole names without trimming: "invoices & accounting" matches, the same text with a
// leading space does not. Names read by jobProfileFromJson are trimmed already.
bool isBuiltInJobProfileName(const QString& name)
{
    return std::any_of(std::begin(kPresets), std::end(kPresets), [&name](const Preset& preset) {
        return name.compare(QString::fromUtf8(preset.name), Qt::CaseInsensitive) == 0;
    });
}

}  // namespace Tessivo
