#include "core/writers/pdf_writer.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/image_view.h"
#include "core/writers/atomic_file_writer.h"
#include "core/writers/ccitt_g4_encoder.h"
#include "core/writers/pdf_document_info.h"
#include "core/writers/pdf_file_identifier.h"
#include "core/writers/pdf_number_text.h"
#include "core/writers/pdf_object_output.h"
#include "core/writers/pdf_object_plan.h"
#include "core/writers/pdf_text_fonts.h"
#include "core/writers/pdf_text_layer.h"
#include "core/writers/zlib_compressor.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>

namespace TessivoCore::Export {
namespace {

constexpr std::uint64_t kMaxXrefOffset = 9999999999ULL;  // offsets have ten digits
// A content stream without text, or this short, is stored plainly: compressing it would
// save next to nothing.
constexpr std::size_t kPlainContentLimit = 256;

bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

std::string page_label(int pageIndex)
{
    std::string label = "page ";
    append_pdf_integer(label, pageIndex + 1);
    return label;
}

int resolve_dpi(int dpi)
{
    return dpi < 1 ? 300 : std::clamp(dpi, 36, 9600);
}

// One coded page image: G4 when the coder gave a stream, else Flate 1-bit rows.
struct PageImage {
    std::vector<std::uint8_t> data;
    bool group4 = false;
};

PageImage code_page_image(const std::uint8_t* plane, int width, int height, int threshold,
                          bool wantGroup4)
{
    PageImage image;
    if (wantGroup4) {
        image.data = encode_ccitt_g4(plane, width, height, threshold);
        image.group4 = !image.data.empty();
        if (image.group4) return image;
    }
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height), 0xFF);
    pack_gray_to_1bit(plane, width, height, threshold, rows.data(),
                      static_cast<std::int64_t>(rowBytes));
    image.data = zlib_compress(rows.data(), rows.size(), rowBytes);
    return image;
}

// The state of one call: the output, the object numbers and offsets, the shared fonts.
class StreamingPdfRun {
public:
    StreamingPdfRun(AtomicFileWriter& out, const PdfExportOptions& options, int pageCount)
        : out_(out),
          options_(options),
          pageCount_(pageCount),
          plan_(make_pdf_object_plan(pageCount, pdf_has_document_info(options, false), false, 0))
    {
        offsets_.assign(static_cast<std::size_t>(plan_.nextFree) + 8, 0);
    }

    void write_head()
    {
        write_string(out_, std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
        write_pdf_object(offsets_, out_, PdfObjectPlan::kCatalog,
                         "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        std::string tree = "2 0 obj\n<< /Type /Pages /Kids [";
        for (int i = 0; i < pageCount_; ++i)
            tree += ' ' + pdf_object_reference(PdfObjectPlan::page_object(i));
        tree += " ] /Count ";
        append_pdf_integer(tree, pageCount_);
        tree += " >>\nendobj\n";
        write_pdf_object(offsets_, out_, PdfObjectPlan::kPageTree, tree);
    }

    bool write_page(int pageIndex, const PdfStreamedPage& page, std::string& error)
    {
        const std::int64_t pixelCount = static_cast<std::int64_t>(page.width) * page.height;
        if (page.width < 1 || page.height < 1)
            return fail(error, page_label(pageIndex) + ": width and height must be at least 1");
        if (pixelCount > kMaxPlanePixels)
            return fail(error, page_label(pageIndex) + ": more than 268435456 pixels");
        const std::uint8_t* plane = page.pixels;
        if (plane == nullptr) {
            if (page.storage.empty() ||
                page.storage.size() < static_cast<std::uint64_t>(pixelCount))
                return fail(error, page_label(pageIndex) + ": no pixels");
            plane = page.storage.data();
        }
        const bool mrcWanted = options_.encoding == PdfExportOptions::kEncodingMrc &&
                               page.rgb.size() == static_cast<std::uint64_t>(pixelCount) * 3;
        if (mrcWanted)
            return fail(error, page_label(pageIndex) +
                                   ": mixed-raster colour pages are not available in this "
                                   "version; choose Group 4 or Flate");

        const int dpi = resolve_dpi(page.dpi);
        const double pageWidth = page.width * 72.0 / dpi;
        const double pageHeight = page.height * 72.0 / dpi;

        PlacedTextLayer text;
        if (!page.words.empty())
            text = place_text_layer_words(page.words, pageWidth, pageHeight, dpi);
        if (text.usesWinAnsiFont && fonts_.winAnsiFont == 0) fonts_.winAnsiFont = plan_.take();
        if (text.usesIdentityFont && fonts_.identityFont == 0) {
            fonts_.identityFont = plan_.take();
            plan_.nextFree += 3;  // CIDFont, FontDescriptor, ToUnicode
        }

        const PageImage image =
            code_page_image(plane, page.width, page.height, page.threshold,
                            options_.encoding == PdfExportOptions::kEncodingGroup4);

        write_page_object(pageIndex, pageWidth, pageHeight, text);
        write_content(pageIndex, pageWidth, pageHeight, text.runs);
        write_image(pageIndex, page.width, page.height, image);
        return true;
    }

    bool write_tail(const std::string& path, std::string& error)
    {
        write_text_layer_fonts(offsets_, out_, fonts_);
        const PdfTimestamp timestamp = format_pdf_dates();
        if (plan_.info != 0)
            write_pdf_object(offsets_, out_, plan_.info,
                             compose_info_dictionary(plan_.info, options_, false, timestamp));

        if (!out_.error().empty()) return fail(error, out_.error());
        const std::uint64_t startxref = out_.size();
        if (startxref > kMaxXrefOffset)
            return fail(error, "the file is too large for a PDF cross-reference table");

        const int size = plan_.nextFree;
        std::string tail;
        tail.reserve(static_cast<std::size_t>(size) * 20 + 200);
        tail += "xref\n0 ";
        append_pdf_integer(tail, size);
        tail += "\n0000000000 65535 f \n";
        for (int n = 1; n < size; ++n) {
            const auto index = static_cast<std::size_t>(n);
            append_pdf_offset10(tail, index < offsets_.size() ? offsets_[index] : 0);
            tail += " 00000 n \n";
        }
        const std::string id = pdf_file_identifier(path, startxref, timestamp.pdfDate);
        tail += "trailer\n<< /Size ";
        append_pdf_integer(tail, size);
        tail += " /Root 1 0 R";
        if (plan_.info != 0) tail += " /Info " + pdf_object_reference(plan_.info);
        tail += " /ID [<" + id + "> <" + id + ">] >>\nstartxref\n";
        append_pdf_integer(tail, static_cast<std::int64_t>(startxref));
        tail += "\n%%EOF\n";
        write_string(out_, tail);
        return true;
    }

private:
    void write_page_object(int pageIndex, double pageWidth, double pageHeight,
                           const PlacedTextLayer& text)
    {
        const int number = PdfObjectPlan::page_object(pageIndex);
        std::string object = pdf_object_header(number);
        object += "<< /Type /Page /Parent 2 0 R\n   /MediaBox [0 0 ";
        append_pdf_real(object, pageWidth);
        object += ' ';
        append_pdf_real(object, pageHeight);
        object += "]\n   /Contents " +
                  pdf_object_reference(PdfObjectPlan::content_object(pageIndex)) + "\n";
        object += "   /Resources << /XObject << /Im0 " +
                  pdf_object_reference(PdfObjectPlan::image_object(pageIndex)) + " >>";
        if (text.usesWinAnsiFont || text.usesIdentityFont) {
            object += " /Font <<";
            if (text.usesWinAnsiFont) object += " /F1 " + pdf_object_reference(fonts_.winAnsiFont);
            if (text.usesIdentityFont)
                object += " /F2 " + pdf_object_reference(fonts_.identityFont);
            object += " >>";
        }
        object += " >>\n>>\nendobj\n";
        write_pdf_object(offsets_, out_, number, object);
    }

    void write_content(int pageIndex, double pageWidth, double pageHeight,
                       const std::vector<PlacedTextRun>& runs)
    {
        std::string content = "q ";
        append_pdf_real(content, pageWidth);
        content += " 0 0 ";
        append_pdf_real(content, pageHeight);
        content += " 0 0 cm /Im0 Do Q\n";
        append_text_block(content, runs);

        const int number = PdfObjectPlan::content_object(pageIndex);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
        if (runs.empty() || content.size() <= kPlainContentLimit) {
            write_pdf_stream_object(offsets_, out_, number, length_dictionary("", content.size()),
                                    bytes, content.size());
            return;
        }
        const std::vector<std::uint8_t> packed = zlib_compress(bytes, content.size(), 0);
        write_pdf_stream_object(offsets_, out_, number,
                                length_dictionary("/Filter /FlateDecode ", packed.size()),
                                packed.data(), packed.size());
    }

    void write_image(int pageIndex, int width, int height, const PageImage& image)
    {
        std::string dictionary = "<< /Type /XObject /Subtype /Image\n   /Width ";
        append_pdf_integer(dictionary, width);
        dictionary += "\n   /Height ";
        append_pdf_integer(dictionary, height);
        dictionary += "\n   /ColorSpace /DeviceGray\n   /BitsPerComponent 1\n";
        if (image.group4) {
            dictionary += "   /Filter /CCITTFaxDecode\n   /DecodeParms << /K -1 /Columns ";
            append_pdf_integer(dictionary, width);
            dictionary += " /Rows ";
            append_pdf_integer(dictionary, height);
            dictionary += " /BlackIs1 false >>\n";
        } else {
            dictionary += "   /Filter /FlateDecode\n";
        }
        dictionary += "   /Length ";
        append_pdf_integer(dictionary, static_cast<std::int64_t>(image.data.size()));
        dictionary += "\n>>";
        write_pdf_stream_object(offsets_, out_, PdfObjectPlan::image_object(pageIndex), dictionary,
                                image.data.data(), image.data.size());
    }

    static std::string length_dictionary(const char* entries, std::size_t length)
    {
        std::string dictionary = "<< ";
        dictionary += entries;
        dictionary += "/Length ";
        append_pdf_integer(dictionary, static_cast<std::int64_t>(length));
        dictionary += " >>";
        return dictionary;
    }

    AtomicFileWriter& out_;
    const PdfExportOptions& options_;
    int pageCount_;
    PdfObjectPlan plan_;
    PdfOffsetTable offsets_;
    PdfTextFontNumbers fonts_;
};

bool write_all_pages(AtomicFileWriter& out, const std::string& path, int pageCount,
                     const PdfWriter::PageProvider& provider, const PdfExportOptions& options,
                     std::string& error)
{
    StreamingPdfRun run(out, options, pageCount);
    run.write_head();
    PdfStreamedPage page;
    for (int i = 0; i < pageCount; ++i) {
        page.reset();
        if (!provider(i, page)) return fail(error, "the page source stopped at " + page_label(i));
        if (!run.write_page(i, page, error)) return false;
    }
    page.reset();
    return run.write_tail(path, error);
}

}  // namespace

bool PdfWriter::write_streaming_1bit_pdf(const std::string& path, int pageCount,
                                         const PageProvider& provider,
                                         const PdfExportOptions& options, std::string& error)
{
    error.clear();
    if (path.empty()) return fail(error, "no output path given");
    if (pageCount < 1 || pageCount > kMaxPageCount)
        return fail(error, "page count must be 1 to 200000");
    if (!provider) return fail(error, "no page provider given");
    if (options.pdfA || options.effective_attachment_count() > 0)
        return fail(error,
                    "PDF/A output and embedded files are not available in this "
                    "version; export as plain PDF");
    try {
        AtomicFileWriter file;
        if (!file.open(path)) return fail(error, file.error());
        if (!write_all_pages(file, path, pageCount, provider, options, error))
            return false;  // the file's destructor removes the temporary file
        if (!file.commit()) return fail(error, file.error());
        return true;
    } catch (const std::bad_alloc&) {
        return fail(error, "out of memory while writing " + path);
    } catch (const std::exception& e) {
        return fail(error, std::string("could not write ") + path + ": " + e.what());
    }
}

bool PdfWriter::write_streaming_1bit_pdf(const std::string& path, int pageCount,
                                         const PageProvider& provider,
                                         const PdfExportOptions& options)
{
    std::string error;
    return write_streaming_1bit_pdf(path, pageCount, provider, options, error);
}

bool PdfWriter::write_multipage_1bit_pdf(const std::string& path,
                                         const std::vector<PdfPageInput>& pages,
                                         const PdfExportOptions& options, std::string& error)
{
    error.clear();
    if (path.empty()) return fail(error, "no output path given");
    if (pages.empty()) return fail(error, "no pages given");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].pixels == nullptr || pages[i].width < 1 || pages[i].height < 1)
            return fail(error, page_label(static_cast<int>(i)) + ": no pixels");
    }
    if (pages.size() > static_cast<std::size_t>(kMaxPageCount))
        return fail(error, "page count must be 1 to 200000");
    const auto provider = [&pages](int pageIndex, PdfStreamedPage& page) {
        return provide_input_page(pages, pageIndex, page);
    };
    return write_streaming_1bit_pdf(path, static_cast<int>(pages.size()), provider, options, error);
}

bool PdfWriter::write_multipage_1bit_pdf(const std::string& path,
                                         const std::vector<PdfPageInput>& pages,
                                         const PdfExportOptions& options)
{
    std::string error;
    return write_multipage_1bit_pdf(path, pages, options, error);
}

bool PdfWriter::provide_input_page(const std::vector<PdfPageInput>& pages, int pageIndex,
                                   PdfStreamedPage& page)
{
    const PdfPageInput& input = pages[static_cast<std::size_t>(pageIndex)];
    page.pixels = input.pixels;
    page.width = input.width;
    page.height = input.height;
    page.dpi = input.dpi;
    page.threshold = input.threshold;
    page.words = input.words;
    page.rgb = input.rgb;
    return true;
}

}  // namespace TessivoCore::Export
