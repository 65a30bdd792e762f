// JobProfile: the capture and output choices of one kind of paperwork, bundled so that the
// main window can switch them in one step; its JSON form (the stored shape of custom
// profiles) and the six presets that ship with the program.
//
// Used by the main window's profile commands and job_profile_store.h. Any thread.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace Tessivo {

// The name of the preset applied when nothing else is chosen.
inline constexpr char kDefaultJobProfileName[] = "Standard Office (Default)";

struct JobProfile {
    QString name;
    bool builtIn = false;  // never stored: only the presets carry it
    int scanDpi = 300;
    int styleIndex = 0;      // 0 crisp text, 1 clean page, 2 faded / receipt
    int strokeIndex = 0;     // 0 thin, 1 normal, 2 bold
    int despeckleIndex = 0;  // 0 off, 1 light, 2 medium, 3 heavy
    int thresholdMode = 1;   // threshold of new pages: 0 light, 1 medium, 2 dark, 3 fixed
    int fixedThreshold = 128;
    bool embedSearchableOcr = true;
    bool embedOriginalPdfA3 = false;
    int ocrEngineIndex = 0;   // 0 operating-system OCR, 1 neural recogniser, 2 automatic
    int icrModeIndex = 0;     // 0 automatic, 1 print only, 2 handwriting
    int preferredExport = 0;  // quick export: 0 PDF, 1 TIFF
    bool autoOrientOnImport = false;
    bool autoDeskewOnImport = false;
    bool autoCleanBordersOnImport = false;
    bool autoRemovePunchHolesOnImport = false;
    bool autoSkipBlankOnImport = false;

    friend bool operator==(const JobProfile&, const JobProfile&) = default;
};

// The 17 stored keys ("name", "scanDpi", ... "autoSkipBlankOnImport"; not builtIn) with the
// fields as they are: booleans as JSON booleans, numbers as JSON numbers.
QJsonObject jobProfileToJson(const JobProfile& profile);

// A custom profile from its JSON form: the name trimmed, builtIn false, and each key missing
// or of another type (a number that is not a whole int counts as such) at its default.
// Numbers are clamped: scanDpi 100..1200, fixedThreshold 15..245, thresholdMode and
// despeckleIndex 0..3, styleIndex, strokeIndex, ocrEngineIndex and icrModeIndex 0..2,
// preferredExport 0..1.
JobProfile jobProfileFromJson(const QJsonObject& object);

// The six presets in their menu order, each marked builtIn, the first named
// kDefaultJobProfileName.
QList<JobProfile> builtInJobProfiles();

// True when `name` is a preset's name, ignoring letter case.
bool isBuiltInJobProfileName(const QString& name);

}  // namespace Tessivo
