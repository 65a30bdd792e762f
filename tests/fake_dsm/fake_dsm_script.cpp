/*
 * Converts a FakeDsmScript to tab-separated text and back, builds the bytes of the DIBs it
 * describes, and picks sequence errors out of a log. A manager or source becomes one line: the
 * record kind, then key=value fields. Writer and parser share no table of keys or words, so a
 * field or enum value added on one side has to be added by hand on the other. Names are
 * percent-encoded, because a raw tab or line break in one would split its record.
 */
#include "tests/fake_dsm/fake_dsm_script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace TessivoTest {
namespace {

// The words have to match those compared in parse_fake_dsm_script, which takes every word other
// than "dialog" and "never" as silent.
const char* enable_word(FakeSource::Enable enable)
{
    switch (enable) {
        case FakeSource::Enable::silent:
            return "silent";
        case FakeSource::Enable::dialog_only:
            return "dialog";
        case FakeSource::Enable::never:
            return "never";
    }
    return "";
}

const char* notify_word(FakeSource::Notify notify)
{
    switch (notify) {
        case FakeSource::Notify::event:
            return "event";
        case FakeSource::Notify::callback:
            return "callback";
        case FakeSource::Notify::thread:
            return "thread";
    }
    return "";
}

const char* end_word(FakeSource::End end)
{
    switch (end) {
        case FakeSource::End::transfer:
            return "transfer";
        case FakeSource::End::close_request:
            return "close";
        case FakeSource::End::close_ok:
            return "closeok";
        case FakeSource::End::nothing:
            return "nothing";
    }
    return "";
}

// Writes eleven numbers that parse_dib reads back by position, so the order here and there must
// stay the same. A default FakeDib gives "dib:10,2,24,0,40,0,0,11811,0,0,0".
std::string dib_text(const FakeDib& d)
{
    std::ostringstream out;
    out << "dib:" << d.width << ',' << d.height << ',' << d.bits << ',' << d.compression << ','
        << d.header_size << ',' << d.colours_used << ',' << d.table_entries << ','
        << d.x_pels_per_meter << ',' << d.size_image << ',' << d.block_delta << ','
        << d.block_bytes;
    return out.str();
}

// Leaves d untouched when the text doesn't match.
bool parse_dib(const std::string& text, FakeDib& d)
{
    // long long holds every field's range, signed or unsigned, so one format serves them all.
    long long f[11];
    char tail = 0;
    // The final %c catches trailing text: sscanf returns 11 only when all numbers are read and
    // nothing follows, and 12 when another character does.
    if (std::sscanf(text.c_str(), "dib:%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld%c",
                    &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9], &f[10],
                    &tail) != 11)
        return false;
    d.width = static_cast<std::int32_t>(f[0]);
    d.height = static_cast<std::int32_t>(f[1]);
    d.bits = static_cast<std::uint16_t>(f[2]);
    d.compression = static_cast<std::uint32_t>(f[3]);
    d.header_size = static_cast<std::uint32_t>(f[4]);
    d.colours_used = static_cast<std::uint32_t>(f[5]);
    d.table_entries = static_cast<std::uint32_t>(f[6]);
    d.x_pels_per_meter = static_cast<std::int32_t>(f[7]);
    d.size_image = static_cast<std::uint32_t>(f[8]);
    d.block_delta = f[9];
    d.block_bytes = static_cast<std::uint32_t>(f[10]);
    return true;
}

// Stores value lowest byte first, as DIB headers need on any host: -2 as a 32-bit value becomes FE
// FF FF FF. Bytes past the end of out are dropped, so a block cut inside its header gets just the
// part that fits.
template <typename T>
void put(std::vector<std::uint8_t>& out, std::size_t offset, T value)
{
    for (std::size_t i = 0; i < sizeof(T) && offset + i < out.size(); ++i)
        out[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
}

}  // namespace

// The percent sign is itself encoded, as %25, so percent_decode can tell an escape from plain
// text. "A B" becomes "A%20B".
std::string percent_encode(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        // Without the unsigned type a byte above 127 could be negative and index outside digits.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '_' || b == '.') {
            out += c;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

std::string percent_decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be present; a percent sign closer to the end is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Managers come first, then sources, each in vector order. Flags are printed as 1 or 0, the form
// the parser tests for.
std::string fake_dsm_script_text(const FakeDsmScript& script)
{
    std::ostringstream out;
    for (const FakeManagerSetup& m : script.managers) {
        out << "manager\ttwain=" << m.twain << "\topens=" << m.opens
            << "\tentrypoint=" << m.entry_point << "\townmemory=" << m.own_memory << '\n';
    }
    for (const FakeSource& s : script.sources) {
        out << "source\ttwain=" << s.twain << "\tname=" << percent_encode(s.name)
            << "\topens=" << s.opens << "\trefuse=";
        // With no refused capabilities the field stays "refuse=", from which the parser reads an
        // empty list.
        for (std::size_t i = 0; i < s.refused_caps.size(); ++i)
            out << (i ? "," : "") << s.refused_caps[i];
        out << "\tenable=" << enable_word(s.enable) << "\tnotify=" << notify_word(s.notify)
            << "\tafter=" << s.after_events << "\tend=" << end_word(s.end)
            << "\tunknown=" << s.unknown_count << "\tendless=" << s.endless;
        // The page key is repeated once per page, and the order of the fields is the order of the
        // pages.
        for (const FakePage& p : s.pages) {
            out << "\tpage=";
            switch (p.kind) {
                case FakePage::Kind::dib:
                    out << dib_text(p.dib);
                    break;
                case FakePage::Kind::failed_transfer:
                    out << "fail";
                    break;
                case FakePage::Kind::null_handle:
                    out << "null";
                    break;
            }
        }
        out << '\n';
    }
    return out.str();
}

bool write_fake_dsm_script(const std::string& path, const FakeDsmScript& script)
{
    // Binary mode keeps '\n' from becoming "\r\n" on Windows, where the '\r' could end up in the
    // last value of a record.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << fake_dsm_script_text(script);
    // Closing flushes the buffer and sets the fail state on error, so the result covers opening,
    // writing and flushing.
    out.close();
    return static_cast<bool>(out);
}

// Clears script first. When it returns false, the records of the lines before the bad one are
// still in script.
bool parse_fake_dsm_script(const std::string& text, FakeDsmScript& script)
{
    script = {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string kind;
        std::getline(fields, kind, '\t');
        // Both records start afresh on each line, so a key that is left out keeps its default from
        // the struct.
        FakeManagerSetup manager;
        FakeSource source;
        std::string field;
        while (std::getline(fields, field, '\t')) {
            const std::size_t equals = field.find('=');
            if (equals == std::string::npos) return false;
            const std::string key = field.substr(0, equals);
            const std::string value = field.substr(equals + 1);
            const bool on = value == "1";
            if (kind == "manager") {
                if (key == "twain")
                    manager.twain = std::stoi(value);
                else if (key == "opens")
                    manager.opens = on;
                else if (key == "entrypoint")
                    manager.entry_point = on;
                else if (key == "ownmemory")
                    manager.own_memory = on;
                else
                    return false;
                continue;
            }
            if (kind != "source") return false;
            if (key == "twain") {
                source.twain = std::stoi(value);
            } else if (key == "name") {
                source.name = percent_decode(value);
            } else if (key == "opens") {
                source.opens = on;
            } else if (key == "refuse") {
                std::istringstream caps(value);
                std::string cap;
                while (std::getline(caps, cap, ','))
                    source.refused_caps.push_back(static_cast<std::uint16_t>(std::stoi(cap)));
            } else if (key == "enable") {
                // Words not listed fall back to the struct's default; the same goes for notify and
                // end below.
                source.enable = value == "dialog"  ? FakeSource::Enable::dialog_only
                                : value == "never" ? FakeSource::Enable::never
                                                   : FakeSource::Enable::silent;
            } else if (key == "notify") {
                source.notify = value == "callback" ? FakeSource::Notify::callback
                                : value == "thread" ? FakeSource::Notify::thread
                                                    : FakeSource::Notify::event;
            } else if (key == "after") {
                source.after_events = std::stoi(value);
            } else if (key == "end") {
                source.end = value == "close"     ? FakeSource::End::close_request
                             : value == "closeok" ? FakeSource::End::close_ok
                             : value == "nothing" ? FakeSource::End::nothing
                                                  : FakeSource::End::transfer;
            } else if (key == "unknown") {
                source.unknown_count = on;
            } else if (key == "endless") {
                source.endless = on;
            } else if (key == "page") {
                // A new page already has kind dib, so a successful parse_dib needs no assignment
                // of it.
                FakePage page;
                if (value == "fail") {
                    page.kind = FakePage::Kind::failed_transfer;
                } else if (value == "null") {
                    page.kind = FakePage::Kind::null_handle;
                } else if (!parse_dib(value, page.dib)) {
                    return false;
                }
                source.pages.push_back(page);
            } else {
                return false;
            }
        }
        if (kind == "manager") script.managers.push_back(manager);
        if (kind == "source") script.sources.push_back(source);
    }
    return true;
}

std::vector<std::string> read_fake_dsm_log(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fake_dsm_sequence_errors(const std::vector<std::string>& log)
{
    std::vector<std::string> errors;
    for (const std::string& line : log) {
        // The spaces on both sides matter: a source named SEQUENCE is logged as "1 OPENDS
        // SEQUENCE", with no space after the word, and isn't counted.
        if (line.find(" SEQUENCE ") != std::string::npos) errors.push_back(line);
    }
    return errors;
}

std::vector<std::uint8_t> fake_dib_block(const FakeDib& d, int page_number)
{
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, 32
    // bytes. A negative width counts as zero.
    const std::uint64_t stride =
        ((static_cast<std::uint64_t>(d.bits) * std::max(d.width, 0) + 31) / 32) * 4;
    // Widened before abs, since the lowest 32-bit value has no positive counterpart in 32 bits.
    const std::uint64_t rows =
        static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(d.height)));
    // The fields written below need 40 bytes, so the table never starts earlier, even if
    // header_size claims less.
    const std::uint64_t table_offset = std::max<std::uint32_t>(d.header_size, 40);
    const std::uint64_t pixels_offset = table_offset + 4ull * d.table_entries;
    // Signed, so that a negative block_delta can shrink it; the result is held at zero. The
    // default DIB has 40 + 32 * 2 = 104 bytes, and a delta of -10 leaves 94, cutting the last row.
    const std::int64_t natural = static_cast<std::int64_t>(pixels_offset + stride * rows);
    const std::int64_t size =
        d.block_bytes != 0 ? d.block_bytes : std::max<std::int64_t>(natural + d.block_delta, 0);

    std::vector<std::uint8_t> block(static_cast<std::size_t>(size), 0);
    // Starts after the header, whose unset bytes stay zero. The first pixel byte is 106 on page 1
    // and 207 on page 2.
    for (std::size_t i = table_offset; i < block.size(); ++i) {
        block[i] =
            i < pixels_offset
                ? static_cast<std::uint8_t>(i * 31 + page_number * 7)
                : static_cast<std::uint8_t>((i - pixels_offset) * 13 + page_number * 101 + 5);
    }
    // Offsets are those of BITMAPINFOHEADER. The values go in as scripted, even where they
    // contradict the real layout of the block.
    put<std::uint32_t>(block, 0, d.header_size);
    put<std::int32_t>(block, 4, d.width);
    put<std::int32_t>(block, 8, d.height);
    put<std::uint16_t>(block, 12, 1);
    put<std::uint16_t>(block, 14, d.bits);
    put<std::uint32_t>(block, 16, d.compression);
    put<std::uint32_t>(block, 20, d.size_image);
    put<std::int32_t>(block, 24, d.x_pels_per_meter);
    // The horizontal resolution serves for the vertical one too.
    put<std::int32_t>(block, 28, d.x_pels_per_meter);
    put<std::uint32_t>(block, 32, d.colours_used);
    return block;
}

}  // namespace TessivoTest
