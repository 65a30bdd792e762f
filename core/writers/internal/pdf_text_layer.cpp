#include "core/writers/internal/pdf_text_layer.h"

#include "core/writers/internal/pdf_number_text.h"
#include "core/writers/internal/pdf_text_encoding.h"

#include <algorithm>
#include <cmath>

namespace TessivoCore::Export {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Notes: (1) 0.85 puts the baseline and font size at the share of the box that capital
// letters and ascenders fill; descenders hang below. The box is that of the word's text
// line: the union of its words for the baseline, its tallest word for the size. OCR boxes
// follow each word's ink ("was" spans the x-height, "supplier" ascender to descender), and
// sizes and baselines taken word by word made text extraction split a line into several
// and reorder its words. A slanted line (a page not deskewed) keeps one level baseline,
// which keeps it whole for extraction. (2) The advances are those the fonts
// declare (/Widths of /F1, /DW of /F2): every glyph 0.556 em, the space 0.278 em in /F1
// and 0.556 em in /F2. The scale fits the word and its trailing space into the box, so a
// word never runs into the next one and text extraction keeps them apart.
constexpr double kBaselineShare = 0.85;
constexpr double kGlyphAdvance = 0.556;
constexpr double kWinAnsiSpaceAdvance = 0.278;

std::vector<std::uint32_t> decode_shown_code_points(const std::string& text)
{
    std::vector<std::uint32_t> codePoints;
    codePoints.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        std::uint32_t cp = utf8_decode(text, position);
        if (cp == 0x09 || cp == 0x0A || cp == 0x0D)
            cp = 0x20;
        else if (cp < 0x20 || cp == 0x7F || cp == 0xFEFF)
            continue;
        codePoints.push_back(cp);
    }
    return codePoints;
}

// A word's box in pixels, normalised to a positive width and height.
struct WordBox {
    EncodedTextRun run;
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Words come line after line. The next word stays on the line when it does not start left
// of the previous one and the two overlap vertically by half the lower one's height.
bool continues_line(const WordBox& previous, const WordBox& next)
{
    const double overlap = std::min(previous.top + previous.height, next.top + next.height) -
                           std::max(previous.top, next.top);
    return next.left >= previous.left && overlap >= 0.5 * std::min(previous.height, next.height);
}

void append_octal3(std::string& out, std::uint8_t byte)
{
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

}  // namespace

EncodedTextRun encode_text_layer_word(const PdfTextWord& word)
{
    EncodedTextRun result;
    const std::vector<std::uint32_t> codePoints = decode_shown_code_points(word.text);
    if (codePoints.empty()) return result;

    std::string winAnsi;
    bool allWinAnsi = true;
    for (const std::uint32_t cp : codePoints) {
        std::uint8_t byte = 0;
        if (!unicode_to_win_ansi(cp, byte)) {
            allWinAnsi = false;
            break;
        }
        winAnsi += static_cast<char>(byte);
    }

    if (allWinAnsi) {
        result.pdfString += '(';
        for (const char c : winAnsi) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (c == '\\' || c == '(' || c == ')') {
                result.pdfString += '\\';
                result.pdfString += c;
            } else if (byte > 0x7E) {
                append_octal3(result.pdfString, byte);
            } else {
                result.pdfString += c;
            }
        }
        result.pdfString += " )";
    } else {
        result.pdfString += '<';
        for (const std::uint32_t cp : codePoints) {
            const bool shown = cp <= kReplacement && (cp < 0xD800 || cp > 0xDFFF);
            append_pdf_hex(result.pdfString, shown ? cp : kReplacement, 4);
        }
        result.pdfString += "0020>";
        result.identityFont = true;
    }
    result.glyphCount = static_cast<std::int64_t>(codePoints.size());
    return result;
}

PlacedTextLayer place_text_layer_words(const std::vector<PdfTextWord>& words, double pageWidth,
                                       double pageHeight, int dpi)
{
    std::vector<WordBox> boxes;
    boxes.reserve(words.size());
    for (const PdfTextWord& word : words) {
        if (!std::isfinite(word.x) || !std::isfinite(word.y) || !std::isfinite(word.width) ||
            !std::isfinite(word.height) || std::fabs(word.width) < 0.5 ||
            std::fabs(word.height) < 0.5)
            continue;
        EncodedTextRun run = encode_text_layer_word(word);
        if (run.pdfString.empty() || run.glyphCount == 0) continue;
        const double left = word.width < 0 ? word.x + word.width : word.x;
        const double top = word.height < 0 ? word.y + word.height : word.y;
        boxes.push_back({std::move(run), left, top, std::fabs(word.width), std::fabs(word.height)});
    }

    PlacedTextLayer layer;
    layer.runs.reserve(boxes.size());
    const double scale = 72.0 / dpi;
    for (std::size_t first = 0; first < boxes.size();) {
        std::size_t end = first + 1;
        while (end < boxes.size() && continues_line(boxes[end - 1], boxes[end])) ++end;
        double lineTop = boxes[first].top;
        double lineBottom = boxes[first].top + boxes[first].height;
        double tallest = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            lineTop = std::min(lineTop, boxes[i].top);
            lineBottom = std::max(lineBottom, boxes[i].top + boxes[i].height);
            tallest = std::max(tallest, boxes[i].height);
        }
        const double heightPt = std::clamp(tallest * scale, 4.0, std::max(pageHeight, 4.0));
        const double fontSize = std::clamp(heightPt * kBaselineShare, 4.0, 72.0);
        const double baseline =
            std::clamp(pageHeight - (lineTop + kBaselineShare * (lineBottom - lineTop)) * scale,
                       0.0, pageHeight);
        for (std::size_t i = first; i < end; ++i) {
            WordBox& box = boxes[i];
            PlacedTextRun placed;
            placed.x = std::clamp(box.left * scale, 0.0, pageWidth);
            placed.y = baseline;
            placed.fontSize = fontSize;
            const double widthPt = std::clamp(box.width * scale, 1.0, std::max(pageWidth, 1.0));
            const double advance = static_cast<double>(box.run.glyphCount) * kGlyphAdvance +
                                   (box.run.identityFont ? kGlyphAdvance : kWinAnsiSpaceAdvance);
            const double naturalWidth = std::max(advance * fontSize, 1.0);
            placed.horizontalScale = std::clamp(100.0 * widthPt / naturalWidth, 35.0, 260.0);
            if (box.run.identityFont)
                layer.usesIdentityFont = true;
            else
                layer.usesWinAnsiFont = true;
            placed.run = std::move(box.run);
            layer.runs.push_back(std::move(placed));
        }
        first = end;
    }
    return layer;
}

void append_text_block(std::string& content, const std::vector<PlacedTextRun>& runs)
{
    if (runs.empty()) return;
    content += "BT\n3 Tr\n";
    for (const PlacedTextRun& placed : runs) {
        content += "1 0 0 1 ";
        append_pdf_real(content, placed.x);
        content += ' ';
        append_pdf_real(content, placed.y);
        content += placed.run.identityFont ? " Tm /F2 " : " Tm /F1 ";
        append_pdf_real(content, placed.fontSize);
        content += " Tf ";
        append_pdf_real(content, placed.horizontalScale);
        content += " Tz ";
        content += placed.run.pdfString;
        content += " Tj\n";
    }
    content += "ET\n";
}

}  // namespace TessivoCore::Export
