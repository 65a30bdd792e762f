#include "core/writers/pdfa3_archive_reader.h"

#include "core/writers/internal/pdf_dictionary_tokens.h"
#include "core/writers/internal/pdf_inflater.h"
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
// The XMP packet is a few kilobytes; a larger one is not a metadata stream we can trust.
constexpr std::size_t kMetadataBudget = 16 * 1024 * 1024;
constexpr std::uint64_t kMaxObjectNumber = 100000000;
constexpr const char* kPartThreeMarker = "<pdfaid:part>3</pdfaid:part>";

struct ObjectEntry {
    std::string dictionary;
    std::uint64_t streamStart = 0;
    std::uint64_t streamLength = 0;
    bool hasStream = false;
};

// Ordered by object number so that the visiting order, and with it made-up names and
// the choice among duplicates, does not depend on a hash.
using ObjectTable = std::map<std::uint32_t, ObjectEntry>;

bool is_white(unsigned char byte)
{
    return byte == 0 || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

bool is_digit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

// A forward search that remembers what it has seen: the scan asks for the next keyword from
// ever later positions, and without the memory a file full of " obj" headers and no
// "endobj" would be searched to its end once per header.
class KeywordFinder {
public:
    KeywordFinder(std::string_view data, const char* keyword) : data_(data), keyword_(keyword) {}

    // The first occurrence starting in [from, limit) and ending by `limit`, or npos.
    std::size_t find(std::size_t from, std::size_t limit = std::string::npos)
    {
        limit = std::min(limit, data_.size());
        if (valid_ && from >= from_) {
            if (found_ != std::string::npos && found_ >= from)
                return found_ + keyword_.size() <= limit ? found_ : std::string::npos;
            if (found_ == std::string::npos && limit <= reach_) return std::string::npos;
        }
        std::size_t start = from;
        if (valid_ && from >= from_ && found_ == std::string::npos && reach_ > from)
            start = std::max(from, reach_ - std::min(reach_, keyword_.size() - 1));
        found_ = data_.substr(0, limit).find(keyword_, start);
        from_ = from;
        reach_ = found_ == std::string::npos ? limit : found_ + keyword_.size();
        valid_ = true;
        return found_;
    }

private:
    std::string_view data_;
    std::string_view keyword_;
    std::size_t from_ = 0;
    std::size_t found_ = 0;  // first occurrence at or after from_, or npos: none in [from_, reach_)
    std::size_t reach_ = 0;
    bool valid_ = false;
};

// The object number before the " obj" at `space`, found by walking back over the generation
// number; false when the bytes there are no object header or the number is out of range.
bool object_number_before(std::string_view data, std::size_t space, std::size_t floor,
                          std::uint32_t& number)
{
    std::size_t i = space;
    const auto skip_blanks = [&] {
        while (i > floor && (data[i - 1] == ' ' || data[i - 1] == '\t')) --i;
    };
    const auto digit_run = [&] {
        const std::size_t end = i;
        while (i > floor && is_digit(static_cast<unsigned char>(data[i - 1]))) --i;
        return end - i;
    };
    skip_blanks();
    if (digit_run() == 0) return false;
    skip_blanks();
    const std::size_t end = i;
    if (digit_run() == 0) return false;
    if (i > 0 && !is_white(static_cast<unsigned char>(data[i - 1]))) return false;
    std::uint64_t value = 0;
    for (std::size_t at = i; at < end; ++at) {
        value = value * 10 + static_cast<unsigned>(data[at] - '0');
        if (value > kMaxObjectNumber) return false;
    }
    number = static_cast<std::uint32_t>(value);
    return true;
}

ObjectTable scan_objects(std::string_view data)
{
    ObjectTable table;
    const std::size_t n = data.size();
    KeywordFinder headers(data, " obj");
    KeywordFinder endobjs(data, "endobj");
    KeywordFinder streams(data, "stream");
    KeywordFinder endstreams(data, "endstream");
    std::size_t p = 0;
    while (p + 4 <= n) {
        const std::size_t space = headers.find(p);
        if (space == std::string::npos) break;
        const std::size_t k = space + 4;
        std::uint32_t number = 0;
        if ((k < n && !is_white(static_cast<unsigned char>(data[k]))) ||
            !object_number_before(data, space, p, number)) {
            p = k;
            continue;
        }
        std::size_t s = std::string::npos;
        for (std::size_t from = k;;) {
            const std::size_t candidate = streams.find(from);
            if (candidate == std::string::npos) break;
            const bool opens =
                candidate == k || is_pdf_delimiter(static_cast<unsigned char>(data[candidate - 1]));
            const bool lineEnd =
                candidate + 6 < n && (data[candidate + 6] == '\r' || data[candidate + 6] == '\n');
            if (opens && lineEnd) {
                s = candidate;
                break;
            }
            from = candidate + 6;
        }
        // The object ends at its first "endobj"; a stream keyword counts only before it. Looking
        // between the header and the keyword (never through the stream data) keeps the scan
        // from reading every embedded file twice.
        std::size_t e = std::string::npos;
        if (s != std::string::npos) {
            e = endobjs.find(k, s);
            if (e != std::string::npos) s = std::string::npos;
        } else {
            e = endobjs.find(k);
        }
        ObjectEntry entry;
        if (s == std::string::npos) {
            if (e == std::string::npos) break;
            entry.dictionary = std::string(data.substr(k, e - k));
            table[number] = std::move(entry);
            p = e + 6;
            continue;
        }
        entry.dictionary = std::string(data.substr(k, s - k));
        std::size_t d = s + 6;
        if (data[d] == '\r' && d + 1 < n && data[d + 1] == '\n')
            d += 2;
        else
            d += 1;
        const std::int64_t lengthKey = find_pdf_key(entry.dictionary, "/Length");
        std::uint32_t ignored = 0;
        std::uint64_t length = 0;
        if (lengthKey >= 0 && !read_pdf_reference(entry.dictionary, lengthKey, ignored) &&
            read_pdf_unsigned(entry.dictionary, lengthKey, length) && length <= n - d) {
            entry.hasStream = true;
            entry.streamStart = d;
            entry.streamLength = length;
            const std::size_t end = endobjs.find(d + static_cast<std::size_t>(length));
            p = end == std::string::npos ? d + static_cast<std::size_t>(length) : end + 6;
        } else if (const std::size_t g = endstreams.find(d); g != std::string::npos) {
            std::size_t end = g;
            if (end > d && data[end - 1] == '\n') {
                --end;
                if (end > d && data[end - 1] == '\r') --end;
            } else if (end > d && data[end - 1] == '\r') {
                --end;
            }
            entry.hasStream = true;
            entry.streamStart = d;
            entry.streamLength = end - d;
            const std::size_t after = endobjs.find(g + 9);
            p = after == std::string::npos ? g + 9 : after + 6;
        } else {
            const std::size_t end = endobjs.find(s);  // none lies between the header and s
            p = end == std::string::npos ? n : end + 6;
        }
        table[number] = std::move(entry);
    }
    return table;
}

// The bytes of a stream object, inflated when it says FlateDecode; false when it cannot be
// decoded within `budget` bytes.
bool stream_bytes(std::string_view data, const ObjectEntry& entry, std::size_t budget,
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

bool metadata_declares_part_three(std::string_view data, const ObjectEntry& entry)
{
    std::vector<std::uint8_t> packet;
    if (!entry.hasStream || !stream_bytes(data, entry, kMetadataBudget, packet)) return false;
    const std::string marker = kPartThreeMarker;
    return std::search(packet.begin(), packet.end(), marker.begin(), marker.end()) != packet.end();
}

bool is_typed(const std::string& dictionary, const char* type)
{
    const std::int64_t key = find_pdf_key(dictionary, "/Type");
    return key >= 0 && read_pdf_name_token(dictionary, key) == type;
}

bool declares_part_three(std::string_view data, const ObjectTable& table)
{
    bool catalogSeen = false;
    for (const auto& [number, entry] : table) {
        if (!is_typed(entry.dictionary, "Catalog")) continue;
        const std::int64_t key = find_pdf_key(entry.dictionary, "/Metadata");
        std::uint32_t metadata = 0;
        if (key < 0 || !read_pdf_reference(entry.dictionary, key, metadata)) continue;
        catalogSeen = true;
        const auto found = table.find(metadata);
        if (found != table.end() && metadata_declares_part_three(data, found->second)) return true;
    }
    if (catalogSeen) return false;
    for (const auto& [number, entry] : table) {
        if (is_typed(entry.dictionary, "Metadata") && metadata_declares_part_three(data, entry))
            return true;
    }
    return false;
}

// All decoded data of one call stays within `budget` together, however many
// specifications share or repeat a stream.
void collect_attachments(std::string_view data, const ObjectTable& table, std::size_t budget,
                         std::vector<PdfA3Attachment>& attachments)
{
    std::set<std::uint32_t> usedStreams;
    std::size_t decoded = 0;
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
            usedStreams.count(streamNumber) != 0)
            continue;

        PdfA3Attachment attachment;
        if (!stream_bytes(data, stream->second, budget - decoded, attachment.data)) continue;
        usedStreams.insert(streamNumber);
        decoded += attachment.data.size();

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
    const ObjectTable table = scan_objects(bytes);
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
