// The clean step's parameters: which cleanups a page gets before binarisation. Each program
// fills it from its own settings; page_cleaning.h runs it on a page. The steps always run
// in this order: borders, punch holes, bleed-through, orientation, deskew.
#pragma once

namespace TessivoCore::Pipeline {

enum class BorderCleanup {
    Keep,    // borders left as scanned
    Whiten,  // dark scanner-bed borders painted white, same size
    Crop,    // borders cut away (whitened instead when a crop would keep under half a side)
};

struct PageCleanParameters {
    BorderCleanup borders = BorderCleanup::Keep;
    bool punchHoles = false;    // binder holes filled white, at the page's DPI
    bool bleedThrough = false;  // show-through from the back of the sheet lightened
    bool orient = false;        // turned upright by the OCR orientation test (quarter turns)
    bool deskew = false;        // straightened
};

}  // namespace TessivoCore::Pipeline
