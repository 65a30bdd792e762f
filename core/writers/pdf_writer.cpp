/*
 * Writes a PDF of scanned pages front to back, object by object, with one page record in use at a
 * time. Pages come from a provider called once per page, and a whole list of pages is wrapped in
 * such a provider. A StreamingPdfRun writes the head, then the pages in order, then the tail: the
 * head already refers to planned object numbers, and the tail lists the offsets gathered on the
 * way. The target is committed only after all of these succeed; failures are reported as false
 * with a message.
 */
#include "core/writers/pdf_writer.h"

#include "core/imaging/bit_packing.h"
#include "core/imaging/image_view.h"
#include "core/writers/internal/atomic_file_writer.h"
#include "core/writers/internal/ccitt_g4_encoder.h"
#include "core/writers/internal/mrc_layers.h"
#include "core/writers/internal/pdf_archive_objects.h"
#include "core/writers/internal/pdf_document_info.h"
#include "core/writers/internal/pdf_file_identifier.h"
#include "core/writers/internal/pdf_number_text.h"
#include "core/writers/internal/pdf_object_output.h"
#include "core/writers/internal/pdf_object_plan.h"
#include "core/writers/internal/pdf_text_fonts.h"
#include "core/writers/internal/pdf_text_layer.h"
#include "core/writers/internal/pdf_xmp_packet.h"
#include "core/writers/internal/zlib_compressor.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <set>

namespace TessivoCore::Export {
namespace {

constexpr std::uint64_t kMaxXrefOffset = 9999999999ULL;  // offsets have ten digits
// Notes: (1) Below this the deflate header and the fixed Huffman codes cost more than
// they save on a content stream.
constexpr std::size_t kPlainContentLimit = 256;

// Returns false so that a caller can set the message and leave in one statement.
bool fail(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

// Messages count pages from 1 while the code counts from 0: index 0 gives "page 1".
std::string page_label(int pageIndex)
{
    std::string label = "page ";
    append_pdf_integer(label, pageIndex + 1);
    return label;
}

// A missing resolution becomes 300, while a given one is only limited: 0 gives 300, 10 gives 36
// and 20000 gives 9600. The result is at least 36, so write_page can divide by it.
int resolve_dpi(int dpi)
{
    return dpi < 1 ? 300 : std::clamp(dpi, 36, 9600);
}

// One coded page image: G4 when the coder gave a stream, else Flate 1-bit rows.
struct PageImage {
    std::vector<std::uint8_t> data;
    // Set by code_page_image and read by write_bilevel_image, which names the stream's filter from
    // it. The two must agree or a reader decodes the data with the wrong filter.
    bool group4 = false;
};

// Tries G4 first when wanted and takes an empty result as "no stream", falling through to Flate.
// The page must have been checked before, since the sizes here are computed without a test.
PageImage code_page_image(const BitonalPage& page, bool wantGroup4)
{
    PageImage image;
    if (wantGroup4) {
        image.data = encode_ccitt_g4(page);
        image.group4 = !image.data.empty();
        if (image.group4) return image;
    }
    // Whole bytes needed for one row, rounded up: a width of 10 pixels gives (10 + 7) / 8 = 2.
    const std::int64_t rowBytes = (std::int64_t{page.width} + 7) / 8;
    // Rows without padding already have the layout a PDF image needs, so they are compressed in
    // place without a copy.
    if (page.stride == rowBytes) {
        image.data =
            zlib_compress(page.rows.data(), static_cast<std::uint64_t>(rowBytes * page.height),
                          static_cast<std::size_t>(rowBytes));
        return image;
    }
    // PDF image rows end at the next byte boundary, so wider strides are squeezed out first: with
    // width 10 and stride 4, two bytes of each row are kept. Leaving the padding in would shift
    // each following row.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes * page.height));
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.row(y), rowBytes, rows.data() + rowBytes * y);
    image.data = zlib_compress(rows.data(), rows.size(), static_cast<std::size_t>(rowBytes));
    return image;
}

// The state of one call: the output, the object numbers and offsets, the shared fonts.
class StreamingPdfRun {
public:
    // The attachment count settles PDF/A mode, and both go into the object plan, so the numbers of
    // the catalog's objects are fixed before a byte is written. The output and the options are
    // held by reference and must outlive the run.
    StreamingPdfRun(AtomicFileWriter& out, const PdfExportOptions& options, int pageCount)
        : out_(out),
          options_(options),
          pageCount_(pageCount),
          attachmentCount_(options.effective_attachment_count()),
          pdfAMode_(options.pdfA || attachmentCount_ > 0),
          plan_(make_pdf_object_plan(pageCount, pdf_has_document_info(options, pdfAMode_),
                                     pdfAMode_, attachmentCount_))
    {
        // Sized from the plan before any page is seen. Fonts and MRC layers take further numbers
        // later, and an entry of 0 means that no offset was recorded.
        offsets_.assign(static_cast<std::size_t>(plan_.nextFree) + 8, 0);
    }

    // Must run first, and once. The catalog and page tree can be written before the pages because
    // the plan gives each page, attachment and archive object its number in advance.
    void write_head()
    {
        // The comment line of four bytes above 127 is the PDF convention that tells transfer
        // programs to treat the file as binary.
        write_string(out_,
                     std::string(pdfAMode_ ? "%PDF-1.7" : "%PDF-1.4") + "\n%\xE2\xE3\xCF\xD3\n");
        std::string catalog = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R";
        if (pdfAMode_)
            catalog += " /Metadata " + pdf_object_reference(plan_.metadata) + " /OutputIntents [ " +
                       pdf_object_reference(plan_.outputIntent) + " ]";
        if (attachmentCount_ > 0) {
            catalog += " /Names " + pdf_object_reference(plan_.names) + " /AF [";
            // Each attachment owns two consecutive numbers, and the first of them is listed here.
            // With firstAttachment 20, the entries are 20, 22 and 24; write_attachments has to use
            // the same formula.
            for (int k = 0; k < attachmentCount_; ++k)
                catalog += ' ' + pdf_object_reference(plan_.firstAttachment + 2 * k);
            catalog += " ]";
        }
        catalog += " >>\nendobj\n";
        // The text above spells out object 1, and the tree below object 2, so these must stay
        // equal to kCatalog and kPageTree. The trailer's /Root and each page's /Parent repeat the
        // same literals.
        write_pdf_object(offsets_, out_, PdfObjectPlan::kCatalog, catalog);
        std::string tree = "2 0 obj\n<< /Type /Pages /Kids [";
        for (int i = 0; i < pageCount_; ++i)
            tree += ' ' + pdf_object_reference(PdfObjectPlan::page_object(i));
        tree += " ] /Count ";
        append_pdf_integer(tree, pageCount_);
        tree += " >>\nendobj\n";
        write_pdf_object(offsets_, out_, PdfObjectPlan::kPageTree, tree);
    }

    // Checks the page, codes its image and layers, and only then writes its objects, because the
    // page object has to name the fonts and the foreground layer. A page that fails its checks has
    // written nothing, though earlier pages are already in the output.
    bool write_page(int pageIndex, const PdfStreamedPage& page, std::string& error)
    {
        const bool packedGiven = !page.packed.rows.empty();
        const int width = packedGiven ? page.packed.width : page.width;
        const int height = packedGiven ? page.packed.height : page.height;
        // Multiplied in 64 bits, since two large int sides would overflow before the limit could
        // be tested.
        const std::int64_t pixelCount = static_cast<std::int64_t>(width) * height;
        if (width < 1 || height < 1)
            return fail(error, page_label(pageIndex) + ": width and height must be at least 1");
        if (pixelCount > kMaxPlanePixels)
            return fail(error, page_label(pageIndex) + ": more than 268435456 pixels");
        // A page given as bytes is packed once here; every coder reads the packed rows.
        BitonalPage packedHere;
        if (packedGiven) {
            if (!page.packed.holds_page())
                return fail(error, page_label(pageIndex) + ": no pixels");
        } else {
            const std::uint8_t* plane = page.pixels;
            // A null plane falls back to the record's own storage, which may be larger than the
            // page but not smaller.
            if (plane == nullptr) {
                if (page.storage.empty() ||
                    page.storage.size() < static_cast<std::uint64_t>(pixelCount))
                    return fail(error, page_label(pageIndex) + ": no pixels");
                plane = page.storage.data();
            }
            packedHere = pack_bitonal_page(plane, width, height, page.threshold, 0);
        }
        const BitonalPage& mask = packedGiven ? page.packed : packedHere;
        const bool mrcEncoding = options_.encoding == PdfExportOptions::kEncodingMrc;
        // Layers coded beforehand count only with MRC encoding; with another encoding they are
        // ignored and the page becomes a plain 1-bit image.
        const bool layersGiven = mrcEncoding && page.layers.coded();
        const bool mrcWanted =
            layersGiven ||
            (mrcEncoding && page.rgb.size() == static_cast<std::uint64_t>(pixelCount) * 3);

        const int dpi = resolve_dpi(page.dpi);
        // PDF units are 1/72 inch: 2550 pixels at 300 dpi give 2550 * 72 / 300 = 612 points.
        const double pageWidth = width * 72.0 / dpi;
        const double pageHeight = height * 72.0 / dpi;

        PlacedTextLayer text;
        if (!page.words.empty())
            text = place_text_layer_words(page.words, pageWidth, pageHeight, dpi);
        // A font gets its number on the first page that needs it, and later pages reuse it; 0
        // means not needed so far. The font objects themselves follow in write_tail, when it is
        // known which ones were used.
        if (text.usesWinAnsiFont && fonts_.winAnsiFont == 0) {
            fonts_.winAnsiFont = plan_.take();
            if (pdfAMode_) fonts_.winAnsiDescriptor = plan_.take();
        }
        if (text.usesIdentityFont && fonts_.identityFont == 0) {
            fonts_.identityFont = plan_.take();
            // Reserved straight behind the font's own number: if that is 40, then 41 to 43 are set
            // aside and the next number taken is 44.
            plan_.nextFree += 3;  // CIDFont, FontDescriptor, ToUnicode
        }

        // A mixed-raster page also asks for G4, as its bilevel image becomes the mask. With MRC
        // encoding but no usable colour the page is coded with Flate instead.
        const PageImage image = code_page_image(
            mask, options_.encoding == PdfExportOptions::kEncodingGroup4 || mrcWanted);

        MrcLayers codedHere;
        const MrcLayers& layers = layersGiven ? page.layers : codedHere;
        // Stays 0 for a page without colour layers, and the code below chooses between the two
        // page forms by this value alone.
        int foreground = 0;
        // If the layers cannot be coded, no numbers are taken and the page is written as a 1-bit
        // image rather than failing. The size of rgb was compared with the page above, which
        // matters because only its pointer is passed on.
        if (layersGiven ||
            (mrcWanted && PdfWriter::code_mrc_layers(page.rgb.data(), mask, options_, codedHere))) {
            foreground = plan_.take();
            // The result is dropped because the mask is addressed as foreground + 1 below. No
            // other number may be taken between these two calls.
            plan_.take();  // the mask
            anyMrcPage_ = true;
        }

        write_page_object(pageIndex, pageWidth, pageHeight, text, foreground);
        write_content(pageIndex, pageWidth, pageHeight, text.runs, foreground != 0);
        if (foreground == 0) {
            write_image(pageIndex, width, height, image);
            return true;
        }
        // The background takes the number planned for the page image, so only the foreground and
        // its mask need extra ones.
        write_colour_layer(PdfObjectPlan::image_object(pageIndex), layers, layers.backgroundJpeg,
                           0);
        write_colour_layer(foreground, layers, layers.foregroundJpeg, foreground + 1);
        write_bilevel_image(foreground + 1, width, height, image,
                            "   /ImageMask true\n   /BitsPerComponent 1\n   /Decode [0 1]\n");
        return true;
    }

    // Runs after the last page, because the fonts and the output intent depend on what the pages
    // used. The cross-reference table comes last of all, when each offset is known.
    bool write_tail(const std::string& path, std::string& error)
    {
        write_text_layer_fonts(offsets_, out_, fonts_);
        // Formatted once and shared by the Info dictionary, the XMP packet, the attachments and
        // the file identifier, so their times cannot differ.
        const PdfTimestamp timestamp = format_pdf_dates();
        if (plan_.info != 0)
            write_pdf_object(offsets_, out_, plan_.info,
                             compose_info_dictionary(plan_.info, options_, pdfAMode_, timestamp));
        if (pdfAMode_) {
            write_metadata_object(
                offsets_, out_, plan_.metadata,
                build_xmp_packet(options_, kPdfProducer, timestamp, attachmentCount_ > 0));
            write_output_intent_objects(offsets_, out_, plan_.iccProfile, plan_.outputIntent,
                                        anyMrcPage_);
        }
        if (attachmentCount_ > 0 && !write_attachments(timestamp, error)) return false;

        // The results of the writes so far were not looked at one by one; a failed one shows up
        // here through the output's error text. Without this the offsets below could describe
        // bytes that were not written.
        if (!out_.error().empty()) return fail(error, out_.error());
        // The table starts where the objects end, so no object offset can be larger than this one.
        // Testing it against ten digits therefore covers all entries.
        const std::uint64_t startxref = out_.size();
        if (startxref > kMaxXrefOffset)
            return fail(error, "the file is too large for a PDF cross-reference table");

        // The trailer's /Size is one more than the highest number in use, which is what the next
        // free number gives.
        const int size = plan_.nextFree;
        std::string tail;
        // Each entry takes exactly 20 bytes, ten digits and ten more characters, and the rest is
        // room for the trailer.
        tail.reserve(static_cast<std::size_t>(size) * 20 + 200);
        tail += "xref\n0 ";
        append_pdf_integer(tail, size);
        // Object 0 heads the list of free objects and by the format has generation 65535. The
        // space before the newline is part of the fixed 20-byte entry.
        tail += "\n0000000000 65535 f \n";
        for (int n = 1; n < size; ++n) {
            const auto index = static_cast<std::size_t>(n);
            // Numbers taken by the pages may lie beyond the size the table began with, hence the
            // bound check before reading.
            append_pdf_offset10(tail, index < offsets_.size() ? offsets_[index] : 0);
            tail += " 00000 n \n";
        }
        const std::string id = pdf_file_identifier(path, startxref, timestamp.pdfDate);
        tail += "trailer\n<< /Size ";
        append_pdf_integer(tail, size);
        tail += " /Root 1 0 R";
        if (plan_.info != 0) tail += " /Info " + pdf_object_reference(plan_.info);
        // Both halves are equal, as the format expects of a newly written file; the second half
        // changes only when a file is updated later.
        tail += " /ID [<" + id + "> <" + id + ">] >>\nstartxref\n";
        append_pdf_integer(tail, static_cast<std::int64_t>(startxref));
        tail += "\n%%EOF\n";
        write_string(out_, tail);
        return true;
    }

private:
    // Fetches, checks and writes the attachments one after another, then writes the name tree that
    // the catalog already refers to. It stops at the first one that is refused or empty.
    bool write_attachments(const PdfTimestamp& timestamp, std::string& error)
    {
        std::set<std::string> usedNames;
        std::vector<std::pair<std::string, int>> names;
        for (int k = 0; k < attachmentCount_; ++k) {
            // A fresh record for each round, so a provider's data is released before the next
            // attachment is fetched and no field carries over. The type and relationship set here
            // hold unless the provider changes them.
            PdfEmbeddedAttachment fetched;
            fetched.mimeType = "image/jpeg";
            fetched.relationship = "Source";
            const PdfEmbeddedAttachment* attachment = &fetched;
            std::string label = "attachment ";
            append_pdf_integer(label, k + 1);
            // The same test as in effective_attachment_count. A provider with a positive count
            // wins over the vector; otherwise the count is the vector's size, which keeps k inside
            // it.
            if (options_.attachmentCount > 0 && options_.attachmentProvider) {
                if (!options_.attachmentProvider(k, fetched))
                    return fail(error, "the attachment source stopped at " + label);
            } else {
                attachment = &options_.attachments[static_cast<std::size_t>(k)];
            }
            if (attachment->data.empty()) return fail(error, label + " has no data");
            // The names used so far are passed along with each attachment, so the set has to live
            // across the whole loop.
            const PdfAttachmentEntry entry = prepare_attachment(*attachment, k, usedNames);
            const int filespec = plan_.firstAttachment + 2 * k;
            write_attachment_objects(offsets_, out_, filespec, filespec + 1, entry,
                                     attachment->data, timestamp);
            names.emplace_back(entry.fileName, filespec);
        }
        write_pdf_object(offsets_, out_, plan_.names, compose_name_tree(plan_.names, names));
        return true;
    }

    // Only refers to the content, image and font objects by number; a reader finds them through
    // the offsets, so they may come later in the file. The foreground number is 0 for a page with
    // a single image.
    void write_page_object(int pageIndex, double pageWidth, double pageHeight,
                           const PlacedTextLayer& text, int foreground)
    {
        const int number = PdfObjectPlan::page_object(pageIndex);
        std::string object = pdf_object_header(number);
        object += "<< /Type /Page /Parent 2 0 R\n   /MediaBox [0 0 ";
        append_pdf_real(object, pageWidth);
        object += ' ';
        append_pdf_real(object, pageHeight);
        object += "]\n   /Contents " +
                  pdf_object_reference(PdfObjectPlan::content_object(pageIndex)) + "\n";
        // The image names here must match the ones write_content draws: /Im0 alone, or /ImBg with
        // /ImFg.
        if (foreground == 0)
            object += "   /Resources << /XObject << /Im0 " +
                      pdf_object_reference(PdfObjectPlan::image_object(pageIndex)) + " >>";
        else
            object += "   /Resources << /XObject << /ImBg " +
                      pdf_object_reference(PdfObjectPlan::image_object(pageIndex)) + " /ImFg " +
                      pdf_object_reference(foreground) + " >>";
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

    // Draws the page image or the two colour layers over the whole page, then appends the text
    // runs.
    void write_content(int pageIndex, double pageWidth, double pageHeight,
                       const std::vector<PlacedTextRun>& runs, bool mrcPage)
    {
        std::string content;
        // The order is the painting order: the background comes first and the masked foreground on
        // top of it.
        for (const char* image : mrcPage ? std::vector<const char*>{"/ImBg", "/ImFg"}
                                         : std::vector<const char*>{"/Im0"}) {
            // An image fills a unit square, so the matrix scales it to the page in points, for
            // example 612 by 792. The q and Q pair keeps that scale from reaching the next image
            // or the text.
            content += "q ";
            append_pdf_real(content, pageWidth);
            content += " 0 0 ";
            append_pdf_real(content, pageHeight);
            content += " 0 0 cm ";
            content += image;
            content += " Do Q\n";
        }
        append_text_block(content, runs);

        const int number = PdfObjectPlan::content_object(pageIndex);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
        // Without text the content is just the short drawing lines, so it is stored plain. With
        // text, 256 bytes are still plain and 257 are compressed.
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

    // A visible image needs a colour space, while a stencil mask may not have one. That is why
    // these lines are passed in rather than fixed in write_bilevel_image.
    void write_image(int pageIndex, int width, int height, const PageImage& image)
    {
        write_bilevel_image(PdfObjectPlan::image_object(pageIndex), width, height, image,
                            "   /ColorSpace /DeviceGray\n   /BitsPerComponent 1\n");
    }

    // Writes the finished JPEG bytes as they are. The layer has its own width and height, which
    // may differ from those of the page and the mask, since PDF stretches both over the same
    // square.
    void write_colour_layer(int number, const MrcLayers& layers,
                            const std::vector<std::uint8_t>& jpeg, int mask)
    {
        std::string dictionary = "<< /Type /XObject /Subtype /Image\n   /Width ";
        append_pdf_integer(dictionary, layers.layerWidth);
        dictionary += "\n   /Height ";
        append_pdf_integer(dictionary, layers.layerHeight);
        dictionary +=
            "\n   /ColorSpace /DeviceRGB\n   /BitsPerComponent 8\n   /Filter /DCTDecode\n";
        // A mask of 0 marks the background, which is painted everywhere; the foreground refers to
        // the stencil that limits where it shows.
        if (mask != 0) dictionary += "   /Mask " + pdf_object_reference(mask) + "\n";
        dictionary += "   /Length ";
        append_pdf_integer(dictionary, static_cast<std::int64_t>(jpeg.size()));
        dictionary += "\n>>";
        write_pdf_stream_object(offsets_, out_, number, dictionary, jpeg.data(), jpeg.size());
    }

    // A 1-bit image: the page itself (/Im0) or the stencil mask of an MRC page.
    void write_bilevel_image(int number, int width, int height, const PageImage& image,
                             const char* kindLines)
    {
        std::string dictionary = "<< /Type /XObject /Subtype /Image\n   /Width ";
        append_pdf_integer(dictionary, width);
        dictionary += "\n   /Height ";
        append_pdf_integer(dictionary, height);
        dictionary += "\n";
        dictionary += kindLines;
        if (image.group4) {
            // K of -1 selects pure Group 4 coding. Columns must be the true pixel width, as the
            // default of 1728 would break the rows, and BlackIs1 false makes black pixels decode
            // to 0.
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
        write_pdf_stream_object(offsets_, out_, number, dictionary, image.data.data(),
                                image.data.size());
    }

    // The entries text must end in a space when it is not empty: "/Filter /FlateDecode " with
    // length 300 gives "<< /Filter /FlateDecode /Length 300 >>".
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
    // Members are initialised in the order of declaration, so this count must stay above
    // pdfAMode_, and both above plan_, which is built from them.
    int attachmentCount_;
    bool pdfAMode_;
    bool anyMrcPage_ = false;
    PdfObjectPlan plan_;
    PdfOffsetTable offsets_;
    PdfTextFontNumbers fonts_;
};

// Calls the run in the one order it supports and stops at the first failure, leaving the commit to
// the caller.
bool write_all_pages(AtomicFileWriter& out, const std::string& path, int pageCount,
                     const PdfWriter::PageProvider& provider, const PdfExportOptions& options,
                     std::string& error)
{
    StreamingPdfRun run(out, options, pageCount);
    run.write_head();
    PdfStreamedPage page;
    for (int i = 0; i < pageCount; ++i) {
        // Clears what the last page left, so that a field the provider does not set cannot carry
        // over to the next one.
        page.reset();
        if (!provider(i, page)) return fail(error, "the page source stopped at " + page_label(i));
        if (!run.write_page(i, page, error)) return false;
    }
    // Frees the last page's buffers before the tail, which may have to load attachments.
    page.reset();
    return run.write_tail(path, error);
}

}  // namespace

// Arguments are checked before the output is opened, so a bad call does not touch the disk.
// Exceptions, including those thrown by the provider, are turned into a message and false.
bool PdfWriter::write_streaming_1bit_pdf(const std::string& path, int pageCount,
                                         const PageProvider& provider,
                                         const PdfExportOptions& options, std::string& error)
{
    error.clear();
    if (path.empty()) return fail(error, "no output path given");
    if (pageCount < 1 || pageCount > kMaxPageCount)
        return fail(error, "page count must be 1 to 200000");
    if (!provider) return fail(error, "no page provider given");
    try {
        // Declared inside the try block, so that it is destroyed before a handler below runs.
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

// Checks the whole list before anything is written, so a bad last page is reported at once and not
// after the earlier ones were coded.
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
    // Capturing the list by reference is enough, because the provider is used only during the call
    // below.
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

// Lets a caller code the layers ahead and pass them in PdfStreamedPage::layers; write_page uses it
// too when only rgb is given. It gets no size for rgb, so the caller must ensure width x height x
// 3 bytes for the mask's page.
bool PdfWriter::code_mrc_layers(const std::uint8_t* rgb, const BitonalPage& mask,
                                const PdfExportOptions& options, MrcLayers& out)
{
    return encode_mrc_layers(rgb, mask, options.mrcBlockSize, options.mrcBackgroundQuality,
                             options.mrcForegroundQuality, out);
}

// Copies the words and colours but only the pointer to the pixels. The storage and packed rows
// stay empty after the writer's reset, so write_page reads that pointer. The index is not checked;
// it comes from a loop bounded by the list's size.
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
