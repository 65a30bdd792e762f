// WatchFolderSettings: what the watch-folder batch does with the files dropped into its
// intake folder. A plain value record produced by the owner's watch-folder dialog, handed
// to BatchWorker::configureWatchFolder and copied into every job.
#pragma once

#include <QString>

namespace Tessivo {

struct WatchFolderSettings {
    QString inputFolder;   // intake folder to watch
    QString outputFolder;  // folder receiving every output
    int outputFormat = 0;  // 0 PDF/A, 1 G4 TIFF, 2 both
    // Binarisation style: 0 crisp text (and any unknown value), 1 clean page (white
    // background), 2 faded or receipt (contour rebuild with four-gradient edges).
    int style = 0;
    int despeckle = 0;  // largest speck removed, pixels; 0 off, 1..3
    bool ocrTextLayer = true;
    int ocrEngine = 0;  // 0 operating-system OCR, 1 neural recogniser, 2 automatic
    int icrMode = 0;    // neural recogniser: 0 automatic, 1 print only, 2 handwriting
    bool autoOrient = false;
    bool autoDeskew = true;
    bool cleanBorders = true;  // whiten dark scanner-bed borders
    bool removePunchHoles = true;
    bool suppressBleedThrough = false;
    bool skipBlankPages = true;
    bool applyStamp = false;  // stamp with the stored Bates and endorsement settings
    int structuredData = 0;   // sidecars: 0 none, 1 JSON, 2 CSV, 3 both
};

}  // namespace Tessivo
