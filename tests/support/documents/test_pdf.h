// Tiny PDF files for tests, written without any PDF library.
//
// Each page is white with a black (or red) box over its top-left quarter (as the page is shown,
// before any /Rotate), so a test can tell an upright rendering from a turned one.
#pragma once

#include <string>
#include <vector>

namespace TessivoTest {

struct TestPdfPage {
    double width_pt = 612;  // media box, points
    double height_pt = 792;
    int rotate = 0;    // the page's /Rotate
    bool red = false;  // the box in red instead of black
    int strokes = 0;   // then this many short lines stroked one by one: a page slow to draw
};

// A complete, valid PDF with one object per page and content stream, and a correct
// cross-reference table.
std::string make_test_pdf(const std::vector<TestPdfPage>& pages);

// A page that shows an image, as scans do: `content` draws the image /Im0, and may use the
// font /F1 (Helvetica) and the graphics state /GS0 (fill opacity 0.5).
struct TestScanPage {
    double width_pt = 40;
    double height_pt = 30;
    int rotate = 0;
    std::string content = "q 40 0 0 30 0 0 cm /Im0 Do Q\n";
    int image_width = 40;
    int image_height = 30;
    // The image's dictionary besides its type, size and length.
    std::string image_entries = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    std::string samples;  // unfiltered, rows top to bottom
};

// A complete, valid PDF of such pages.
std::string make_scan_pdf(const std::vector<TestScanPage>& pages);

// Copies `source` to `target` protected with a user password (AES-256) by qpdf.
// False when qpdf is missing or fails.
bool encrypt_pdf_with_qpdf(const std::string& source, const std::string& target);

}  // namespace TessivoTest
