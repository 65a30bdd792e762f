#include "core/writers/internal/pdf_object_scan.h"

#include "core/writers/internal/pdf_dictionary_tokens.h"

#include <algorithm>

namespace TessivoCore::Export {
namespace {

constexpr std::uint64_t kMaxObjectNumber = 100000000;
constexpr std::size_t kNone = std::string_view::npos;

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
    KeywordFinder(std::string_view data, std::string_view keyword) : data_(data), keyword_(keyword)
    {
    }

    // The first occurrence starting in [from, limit) and ending by `limit`, or kNone.
    std::size_t find(std::size_t from, std::size_t limit = kNone)
    {
        limit = std::min(limit, data_.size());
        if (valid_ && from >= from_) {
            if (found_ != kNone && found_ >= from)
                return found_ + keyword_.size() <= limit ? found_ : kNone;
            if (found_ == kNone && limit <= reach_) return kNone;
        }
        std::size_t start = from;
        if (valid_ && from >= from_ && found_ == kNone && reach_ > from)
            start = std::max(from, reach_ - std::min(reach_, keyword_.size() - 1));
        found_ = data_.substr(0, limit).find(keyword_, start);
        from_ = from;
        reach_ = found_ == kNone ? limit : found_ + keyword_.size();
        if (reach_ > start) searched_ += reach_ - start;
        valid_ = true;
        return found_;
    }

    std::uint64_t searched() const { return searched_; }

private:
    std::string_view data_;
    std::string_view keyword_;
    std::size_t from_ = 0;
    std::size_t found_ =
        0;  // first occurrence at or after from_, or kNone: none in [from_, reach_)
    std::size_t reach_ = 0;
    std::uint64_t searched_ = 0;
    bool valid_ = false;
};

// The first "stream" keyword at or after a position that follows white space or a
// delimiter and is followed by an end of line. It remembers its last answer as well: bare
// "stream" words that fail the test would otherwise be walked again from every later
// header. (A keyword right at the header's end cannot occur: that byte is white space.)
class StreamKeywordFinder {
public:
    explicit StreamKeywordFinder(std::string_view data) : data_(data), words_(data, "stream") {}

    std::size_t find(std::size_t from)
    {
        if (valid_ && from >= from_ && (found_ == kNone || found_ >= from)) return found_;
        from_ = from;
        found_ = kNone;
        valid_ = true;
        for (std::size_t at = words_.find(from); at != kNone; at = words_.find(at + 6)) {
            const bool opens =
                at > 0 && is_pdf_delimiter(static_cast<unsigned char>(data_[at - 1]));
            const bool lineEnd =
                at + 6 < data_.size() && (data_[at + 6] == '\r' || data_[at + 6] == '\n');
            if (opens && lineEnd) {
                found_ = at;
                break;
            }
        }
        return found_;
    }

    std::uint64_t searched() const { return words_.searched(); }

private:
    std::string_view data_;
    KeywordFinder words_;
    std::size_t from_ = 0;
    std::size_t found_ = kNone;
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

}  // namespace

PdfObjectScan scan_pdf_objects(std::string_view data)
{
    PdfObjectScan scan;
    PdfObjectTable& table = scan.objects;
    const std::size_t n = data.size();
    KeywordFinder headers(data, " obj");
    KeywordFinder endobjs(data, "endobj");
    StreamKeywordFinder streams(data);
    KeywordFinder endstreams(data, "endstream");
    std::size_t p = 0;
    while (p + 4 <= n) {
        const std::size_t space = headers.find(p);
        if (space == kNone) break;
        const std::size_t k = space + 4;
        std::uint32_t number = 0;
        if ((k < n && !is_white(static_cast<unsigned char>(data[k]))) ||
            !object_number_before(data, space, p, number)) {
            p = k;
            continue;
        }
        std::size_t s = streams.find(k);
        // The object ends at its first "endobj"; a stream keyword counts only before it. Looking
        // between the header and the keyword (never through the stream data) keeps the scan
        // from reading every embedded file twice.
        std::size_t e = kNone;
        if (s != kNone) {
            e = endobjs.find(k, s);
            if (e != kNone) s = kNone;
        } else {
            e = endobjs.find(k);
        }
        PdfScannedObject entry;
        if (s == kNone) {
            if (e == kNone) break;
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
            p = end == kNone ? d + static_cast<std::size_t>(length) : end + 6;
        } else if (const std::size_t g = endstreams.find(d); g != kNone) {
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
            p = after == kNone ? g + 9 : after + 6;
        } else {
            const std::size_t end = endobjs.find(s);  // none lies between the header and s
            p = end == kNone ? n : end + 6;
        }
        table[number] = std::move(entry);
    }
    scan.bytesSearched =
        headers.searched() + endobjs.searched() + streams.searched() + endstreams.searched();
    return scan;
}

}  // namespace TessivoCore::Export
