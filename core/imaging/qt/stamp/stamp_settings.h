// StampSettings: the Bates and endorsement stamp settings, their nine "Stamping/" keys in
// the settings store, and the reservation of Bates number ranges.
//
// Keys live in the current store (organisation "Orvane Labs", application
// "TessivoEnterprise"); each is read from the older store (organisation "OrvaneLabs")
// when the current one lacks it. The older store is never written.
// Used by the stamp dialog, the stamp action, the batch jobs and the command line; the text
// is expanded by expandStampText (stamp_text.h) and drawn by renderStamp (stamp_renderer.h).
#pragma once

#include <QString>

namespace Tessivo {

struct StampSettings {
    // Stamp text with tokens "{BATES}", "{DATE}", "{TIME}", "{PAGE}", "{TOTAL}" (any case).
    // Named templateText because "template" is a C++ keyword.
    QString templateText = QStringLiteral("{BATES}");
    QString batesPrefix = QStringLiteral("DOC-2026-");
    qint64 startNumber = 1;       // next Bates number to hand out, 1..999999999999
    int zeroPadDigits = 6;        // minimum digits of the Bates number, 1..12
    bool autoIncrement = true;    // advance startNumber by the pages stamped
    int position = 0;             // 0 bottom right, 1 bottom centre, 2 bottom left,
                                  // 3 top right, 4 top centre, 5 top left
    int fontSizePt = 11;          // points, 7..36
    bool whiteBackingBox = true;  // the stamp's box turns white behind the text
    bool drawBorder = false;      // black rectangle around the box
};

inline constexpr qint64 kMaxBatesNumber = 999999999999;

// The stored settings; a missing key takes its default, a value outside its range (also
// one too long for 64 bits) is clamped to the nearer end and one that is not a number
// reads as 0 before clamping.
// Any thread.
StampSettings loadStampSettings();

// Writes the nine keys to the current store, clamped to the ranges above so that a later
// reservation can never run past the largest number. Waits for a running reservation (of
// any process) so that neither overwrites the other. Any thread.
void saveStampSettings(const StampSettings& settings);

// Saves as saveStampSettings does, except for the next number: the stored one stays as it is
// at the time of the save, read from disk under the reservation lock. For a save whose
// number is the one loaded a while ago (the stamp dialog's, unless the user typed one), when
// reservations may have advanced it since: writing that number back would hand the same
// numbers out again. Returns the settings as stored (clamped). Any thread.
StampSettings saveStampSettingsKeepingNextNumber(const StampSettings& settings);

// Reserves `pageCount` Bates numbers: sets `settings` to the stored settings, whose
// startNumber is the first number of the caller's range; when pageCount > 0, autoIncrement
// is set and the template holds "{BATES}" (any case), the stored next number advances by
// pageCount. kMaxBatesNumber itself is never handed out: stored as the next number it
// means the numbers are used up. Exclusive within the process (a mutex) and across
// processes (a lock file beside the settings file), so two reservations never overlap.
// Blocks while another reservation runs. Any thread.
// False, with `settings` unchanged and `error` telling the remedy, when the range would
// reach kMaxBatesNumber or the next number cannot be stored (full disk, settings folder
// not writable): nothing is reserved then, and nothing may be stamped.
bool reserveBatesRange(int pageCount, StampSettings& settings, QString& error);

}  // namespace Tessivo
