/*
 * Builds PDFs from page descriptions by adding objects to a MinimalPdf, which numbers them in call
 * order. The page tree is written before its pages, so the references in it are computed ahead
 * from a fixed layout. Adding, dropping or reordering an add_object or add_stream call therefore
 * means changing the number formulas with it.
 */
#include "tests/support/documents/test_pdf.h"

#include "tests/support/minimal_pdf.h"
#include "tests/support/run_command.h"

#include <cstdio>
#include <string>

namespace TessivoTest {
namespace {

std::string number(double value)
{
    // Fixed notation, because PDF numbers have no exponent form: 595.276 becomes 595.28.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string make_test_pdf(const std::vector<TestPdfPage>& pages)
{
    MinimalPdf pdf;
    std::string kids;
    // Objects 1 and 2 are the catalog and the page tree; page i then takes 3 + 2i and its content
    // stream 4 + 2i. Two pages give "3 0 R 5 0 R ".
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    const int catalog = pdf.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                   " >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TestPdfPage& page = pages[i];
        pdf.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.width_pt) +
                       " " + number(page.height_pt) + "] /Rotate " + std::to_string(page.rotate) +
                       " /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        // The quarter that is top-left once the page is turned by /Rotate (clockwise).
        const double w = page.width_pt / 2;
        const double h = page.height_pt / 2;
        // PDF coordinates start at the bottom left, so the unturned top-left quarter begins at (0,
        // h). A clockwise turn by 90 brings the bottom-left quarter there, 180 the bottom-right
        // and 270 the top-right.
        double x = 0;
        double y = h;
        if (page.rotate == 90) y = 0;
        if (page.rotate == 180) x = w, y = 0;
        if (page.rotate == 270) x = w;
        std::string content = std::string(page.red ? "1 0 0 rg " : "0 g ") + number(x) + " " +
                              number(y) + " " + number(w) + " " + number(h) + " re f\n";
        for (int k = 0; k < page.strokes; ++k) {
            // Start points wrap after 500 strokes, so stroke 500 begins at x = 0 again and x never
            // passes 539, however many are asked for.
            const int at = k % 500;
            content += std::to_string(at) + " 10 m " + std::to_string(at + 40) + " 600 l S\n";
        }
        pdf.add_stream("", content);
    }
    return pdf.finish(catalog);
}

std::string make_scan_pdf(const std::vector<TestScanPage>& pages)
{
    MinimalPdf pdf;
    std::string kids;
    // The shared font is object 3, so pages start at 4 and take three numbers each: page, content,
    // image. Page 1 is object 7, with its content in 8 and its image in 9.
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 3 * i) + " 0 R ";
    const int catalog = pdf.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    pdf.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                   " >>");
    pdf.add_object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TestScanPage& page = pages[i];
        const std::size_t first = 4 + 3 * i;
        pdf.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.width_pt) +
                       " " + number(page.height_pt) + "] /Rotate " + std::to_string(page.rotate) +
                       " /Resources << /XObject << /Im0 " + std::to_string(first + 2) +
                       " 0 R >> /Font << /F1 3 0 R >> /ExtGState << /GS0 << /ca 0.5 >> >> >>"
                       " /Contents " +
                       std::to_string(first + 1) + " 0 R >>");
        pdf.add_stream("", page.content);
        pdf.add_stream("/Type /XObject /Subtype /Image /Width " + std::to_string(page.image_width) +
                           " /Height " + std::to_string(page.image_height) + " " +
                           page.image_entries,
                       page.samples);
    }
    return pdf.finish(catalog);
}

bool encrypt_pdf_with_qpdf(const std::string& source, const std::string& target)
{
    const CommandResult result = run_command(
        {"qpdf", "--encrypt", "secret-user", "secret-owner", "256", "--", source, target});
    // Only exit status 0 counts, so a run that ends with qpdf's warning status 3 gives false too.
    return result.exit_code == 0;
}

}  // namespace TessivoTest
