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
};

// A complete, valid PDF with one object per page and content stream, and a correct
// cross-reference table.
std::string make_test_pdf(const std::vector<TestPdfPage>& pages);

// Copies `source` to `target` protected with a user password (AES-256) by qpdf.
// False when qpdf is missing or fails.
bool encrypt_pdf_with_qpdf(const std::string& source, const std::string& target);

}  // namespace TessivoTest
