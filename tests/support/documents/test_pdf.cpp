#include "tests/support/documents/test_pdf.h"

#include "tests/support/run_command.h"

#include <cstdio>
#include <string>

namespace TessivoTest {
namespace {

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string make_test_pdf(const std::vector<TestPdfPage>& pages)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const TestPdfPage& page = pages[i];
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(page.width_pt) + " " +
               number(page.height_pt) + "] /Rotate " + std::to_string(page.rotate) + " /Contents " +
               std::to_string(4 + 2 * i) + " 0 R >>");
        // The quarter that is top-left once the page is turned by /Rotate (clockwise).
        const double w = page.width_pt / 2;
        const double h = page.height_pt / 2;
        double x = 0;
        double y = h;
        if (page.rotate == 90) y = 0;
        if (page.rotate == 180) x = w, y = 0;
        if (page.rotate == 270) x = w;
        const std::string content = std::string(page.red ? "1 0 0 rg " : "0 g ") + number(x) + " " +
                                    number(y) + " " + number(w) + " " + number(h) + " re f\n";
        object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
               "endstream");
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

bool encrypt_pdf_with_qpdf(const std::string& source, const std::string& target)
{
    const CommandResult result = run_command(
        {"qpdf", "--encrypt", "secret-user", "secret-owner", "256", "--", source, target});
    return result.exit_code == 0;
}

}  // namespace TessivoTest
