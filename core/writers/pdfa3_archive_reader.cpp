#include "core/writers/pdfa3_archive_reader.h"

#include "core/writers/internal/pdf_dictionary_tokens.h"
#include "core/writers/internal/pdf_inflater.h"
#include "core/writers/internal/pdf_object_scan.h"
#include "core/writers/internal/sha256.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>

namespace TessivoCore::Export {
namespace {

constexpr std::uint64_t kMaxFileSize = 268435456;
constexpr std::uint64_t kMinFileSize = 16;
constexpr const char* kPartThreeMarker = "<pdfaid:part>3</pdfaid:part>";

// The bytes of a stream object, inflated when it says FlateDecode; false when it cannot be
// decoded within `budget` bytes (`out` then holds what was decoded before the failure).
bool stream_bytes(std::string_view data, const PdfScannedObject& entry, std::size_t budget,
                  std::vector<std::uint8_t>& out)
{
    const auto* start = reinterpret_cast<const std::uint8_t*>(data.data()) + entry.streamStart;
    const auto length = static_cast<std::size_t>(entry.streamLength);
    const std::int64_t filter = find_pdf_key(entry.dictionary, "/Filter");
    if (filter >= 0 && read_pdf_name_token(entry.dictionary, filter) == "FlateDecode")
        return inflate_zlib(start, length, out, budget);
    if (length > budget) return false;
    out.assign(start, start + length);
    return true;
}

// Decoding work left to one purpose of one call. A decode is charged with the bytes it
// produced also when it then failed: a bomb that runs past the budget is paid for once,
// so no arrangement of streams and references costs more than the budget.
class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t bytes) : left_(bytes) {}

    bool decode(std::string_view data, const PdfScannedObject& entry,
                std::vector<std::uint8_t>& out)
    {
        const bool decoded = stream_bytes(data, entry, left_, out);
        left_ -= std::min(left_, out.size());
        return decoded;
    }

private:
    std::size_t left_;
};

bool is_typed(const std::string& dictionary, const char* type)
{
    const std::int64_t key = find_pdf_key(dictionary, "/Type");
    return key >= 0 && read_pdf_name_token(dictionary, key) == type;
}

// Whether metadata streams hold the part 3 marker. Each stream is decoded at most once per
// call, however many catalogs point at it, and all of them within one budget.
class MetadataCheck {
public:
    // An XMP packet is a few kilobytes; more than the budget is no metadata we can trust.
    explicit MetadataCheck(std::string_view data) : data_(data), budget_(kPdfA3MetadataBudget) {}

    bool declares_part_three(std::uint32_t number, const PdfScannedObject& entry)
    {
        const auto [verdict, fresh] = verdicts_.try_emplace(number, false);
        if (!fresh) return verdict->second;
        std::vector<std::uint8_t> packet;
        if (!entry.hasStream || !budget_.decode(data_, entry, packet)) return false;
        const std::string_view marker = kPartThreeMarker;
        verdict->second =
            std::search(packet.begin(), packet.end(), marker.begin(), marker.end()) != packet.end();
        return verdict->second;
    }

private:
    std::string_view data_;
    DecodeBudget budget_;
    std::map<std::uint32_t, bool> verdicts_;
};

bool declares_part_three(std::string_view data, const PdfObjectTable& table)
{
    MetadataCheck check(data);
    bool catalogSeen = false;
    for (const auto& [number, entry] : table) {
        if (!is_typed(entry.dictionary, "Catalog")) continue;
        const std::int64_t key = find_pdf_key(entry.dictionary, "/Metadata");
        std::uint32_t metadata = 0;
        if (key < 0 || !read_pdf_reference(entry.dictionary, key, metadata)) continue;
        catalogSeen = true;
        const auto found = table.find(metadata);
        if (found != table.end() && check.declares_part_three(metadata, found->second)) return true;
    }
    if (catalogSeen) return false;
    for (const auto& [number, entry] : table) {
        if (is_typed(entry.dictionary, "Metadata") && check.declares_part_three(number, entry))
            return true;
    }
    return false;
}

// Each stream is decoded at most once, whether that succeeded or not, however many
// specifications point at it; all decoding together stays within `budget`.
void collect_attachments(std::string_view data, const PdfObjectTable& table, std::size_t budget,
                         std::vector<PdfA3Attachment>& attachments)
{
    std::set<std::uint32_t> triedStreams;
    DecodeBudget decoding(budget);
    for (const auto& [number, entry] : table) {
        const std::string& text = entry.dictionary;
        const std::int64_t efKey = find_pdf_key(text, "/EF");
        if (efKey < 0) continue;
        if (find_pdf_key(text, "/Type") >= 0 && !is_typed(text, "Filespec")) continue;
        const std::size_t open = text.find("<<", static_cast<std::size_t>(efKey));
        if (open == std::string::npos) continue;
        const std::size_t close = text.find(">>", open + 2);
        if (close == std::string::npos) continue;
        const std::string ef = text.substr(open, close + 2 - open);
        std::uint32_t streamNumber = 0;
        const std::int64_t uf = find_pdf_key(ef, "/UF");
        const std::int64_t f = find_pdf_key(ef, "/F");
        if (!read_pdf_reference(ef, uf, streamNumber) && !read_pdf_reference(ef, f, streamNumber))
            continue;
        const auto stream = table.find(streamNumber);
        if (stream == table.end() || !stream->second.hasStream ||
            !triedStreams.insert(streamNumber).second)
            continue;

        PdfA3Attachment attachment;
        if (!decoding.decode(data, stream->second, attachment.data)) continue;

        const std::string filespec = text.substr(0, open) + text.substr(close + 2);
        attachment.name = read_pdf_string_object(filespec, find_pdf_key(filespec, "/UF"));
        if (attachment.name.empty())
            attachment.name = read_pdf_string_object(filespec, find_pdf_key(filespec, "/F"));
        if (attachment.name.empty())
            attachment.name = "attachment_" + std::to_string(attachments.size() + 1) + ".bin";
        attachment.description = read_pdf_string_object(filespec, find_pdf_key(filespec, "/Desc"));
        attachment.relationship =
            read_pdf_name_token(filespec, find_pdf_key(filespec, "/AFRelationship"));
        if (attachment.relationship.empty()) attachment.relationship = "Unspecified";
        const std::string& streamText = stream->second.dictionary;
        attachment.mimeType = read_pdf_name_token(streamText, find_pdf_key(streamText, "/Subtype"));
        if (attachment.mimeType.empty()) attachment.mimeType = "application/octet-stream";
        attachment.size = attachment.data.size();
        attachment.actualSha256 = sha256_hex(attachment.data.data(), attachment.data.size());
        attachment.expectedSha256 = extract_sha256_from_description(attachment.description);
        attachment.hasDigest = !attachment.expectedSha256.empty();
        attachment.digestMatches =
            attachment.hasDigest && attachment.expectedSha256 == attachment.actualSha256;
        attachments.push_back(std::move(attachment));
    }
}

std::string size_refusal(std::uint64_t size)
{
    if (size < kMinFileSize) return std::to_string(size) + " bytes are too few for a PDF file";
    if (size > kMaxFileSize) return "larger than 268435456 bytes";
    return {};
}

void inspect_into(std::string_view bytes, std::size_t budget, PdfA3Inspection& result)
{
    result.error = size_refusal(bytes.size());
    if (!result.error.empty()) return;
    if (bytes.compare(0, 5, "%PDF-") != 0) {
        result.error = "not a PDF file (no %PDF- header)";
        return;
    }
    result.validPdf = true;
    const PdfObjectTable table = scan_pdf_objects(bytes).objects;
    result.isPdfA3 = declares_part_three(bytes, table);
    collect_attachments(bytes, table, budget, result.attachments);
    std::stable_sort(
        result.attachments.begin(), result.attachments.end(),
        [](const PdfA3Attachment& a, const PdfA3Attachment& b) { return a.name < b.name; });
}

// Notes 1: the one exception expected here is memory exhaustion; what was gathered before
// it is still the answer, with the reason beside it.
void record_exception(PdfA3Inspection& result, const std::exception& e)
{
    const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
    result.error = std::string(memory ? "out of memory" : e.what()) +
                   " while reading; the attachments read before are listed";
}

}  // namespace

PdfA3Inspection inspect_pdfa3_bytes(const std::string& bytes, std::size_t decodedBudget)
{
    PdfA3Inspection result;
    try {
        inspect_into(bytes, std::min(decodedBudget, kPdfA3DecodedBudget), result);
    } catch (const std::exception& e) {
        record_exception(result, e);
    }
    return result;
}

PdfA3Inspection inspect_pdfa3_archive(const std::string& path)
{
    PdfA3Inspection result;
    if (path.empty()) {
        result.error = "no file named";
        return result;
    }
    const auto refuse = [&](const std::string& why) {
        result.error = "'" + path + "': " + why;
        return result;
    };
    try {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                                   &std::fclose);
        if (!file) return refuse(std::strerror(errno));
        struct stat status {};
        if (fstat(fileno(file.get()), &status) != 0) return refuse(std::strerror(errno));
        if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
        const std::string refusal = size_refusal(static_cast<std::uint64_t>(status.st_size));
        if (!refusal.empty()) return refuse(refusal);
        // Not zero-filled first: the read overwrites every byte, and touching 256 MiB twice
        // costs more than the scan.
        const auto size = static_cast<std::size_t>(status.st_size);
        const auto bytes = std::make_unique_for_overwrite<char[]>(size);
        if (std::fread(bytes.get(), 1, size, file.get()) != size)
            return refuse("the file could not be read whole");
        inspect_into(std::string_view(bytes.get(), size), kPdfA3DecodedBudget, result);
        if (!result.error.empty()) return refuse(result.error);
    } catch (const std::exception& e) {
        record_exception(result, e);
    }
    return result;
}

}  // namespace TessivoCore::Export
