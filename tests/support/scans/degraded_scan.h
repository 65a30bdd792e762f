// Realistic degraded office scans drawn in code: the faults of real scanners and of old
// paper (skew, noise, blur, fading, yellowed paper, shading, shadows, bleed-through, dark
// scanner borders, punch holes, JPEG artefacts), sheets fed turned, and blank sheets that
// are not clean (a noisy white sheet, dust, bleed-through on yellowed paper, a punched back
// side with borders). For the command line's benchmark beside OCRmyPDF and for the tests of
// what the OCR and the blank test make of such sheets.
//
// Qt Gui (needs a QGuiApplication for the fonts). Deterministic: the same sheet gives the
// same pixels.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace TessivoTest {

struct DegradedSheet {
    QString kind;       // the page kind the figures are grouped by: "noise", "blank-dust"...
    QStringList lines;  // text lines as drawn; none for a blank sheet
    int dpi = 300;
    double widthInches = 8.27;  // A4
    double heightInches = 11.69;
    double pointSize = 11.0;  // text size
    double skewDegrees = 0;   // positive when the lines descend to the right
    int quarterTurns = 0;     // fed turned clockwise by 90 degrees per turn
    QRgb paper = qRgb(250, 250, 248);
    QRgb ink = qRgb(25, 25, 25);
    double noise = 0;       // standard deviation of the per-pixel noise, in grey levels
    double blurPixels = 0;  // radius of the blur at 300 dpi
    int shading = 0;        // darkening towards the right edge, 0..120
    int shadow = 0;         // a fold shadow along the top edge, 0..160
    int bottomShadow = 0;   // a dark band along the bottom edge (the lid left open), 0..230
    double bottomShadowSoftInches = 0.05;  // how far the band's edge fades in
    double bottomShadowRiseInches = 0.4;   // how much higher its edge lies at the right
    double bottomShadowDeepInches = 1.3;   // how far below its edge it takes all its darkness
    bool bleedThrough = false;             // the reverse side's text shows through, mirrored
    double borderInches = 0;               // dark scanner-bed bands along the left and top edges
    bool punchHoles = false;               // two binder holes in the left margin
    double dust = 0;                       // dust particles and hairs per square inch
    int jpegQuality = 85;                  // the quality the scan is saved at
    unsigned seed = 1;
};

// The 47 sheets of the degraded set, in order: 35 upright text pages of every kind, five
// fed turned (90, 180 or 270 degrees), a page with a shadow band along its bottom edge
// ("shadow-band"), a JPEG'd page with bleed-through and shading ("bleed-jpeg") and five
// blank sheets ("blank-noise", "blank-dust", "blank-bleed", "blank-punched" and
// "blank-yellowed": old yellowed paper with show-through, shading and JPEG blocks). Every
// text sheet has a different text.
std::vector<DegradedSheet> degradedOfficeSet();

// The sheet as an RGB32 image with its DPI set, before the JPEG compression.
QImage drawDegradedSheet(const DegradedSheet& sheet);

// The sheet as the JPEG file bytes a scanner saves (at its `jpegQuality`).
QByteArray degradedSheetJpeg(const DegradedSheet& sheet);

// The character error rate of `read` against `expected`: the edit distance between the two
// texts with runs of white space made one space, divided by the expected length (the read
// length when nothing was expected, so text read off a blank sheet counts fully).
struct CharacterErrors {
    long long edits = 0;
    long long length = 0;
};
CharacterErrors characterErrors(const QString& expected, const QString& read);

}  // namespace TessivoTest
