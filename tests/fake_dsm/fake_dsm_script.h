// The script of the fake TWAIN data source managers: which sources each manager has and
// how each behaves, and the DIBs they deliver. Tests build a FakeDsmScript, write it with
// write_fake_dsm_script and point TESSIVO_FAKE_DSM_SCRIPT at the file; both fake managers
// (TWAIN 1.x and 2.x) read it at every MSG_OPENDSM and take the records of their kind.
// The managers log every call they receive, one line each, to TESSIVO_FAKE_DSM_LOG.
//
// Log lines start with the manager's kind ("1" or "2"), then one of: OPENDSM, CLOSEDSM,
// ENTRYPOINT, OPENDS <name>, CLOSEDS, CAP <cap as 0x%04x> <item type> <value>,
// CALLBACK, CALLBACK refused, ENABLEDS <ShowUI>, ENABLEDS <ShowUI> refused, NOTICE
// <message as 0x%04x> <event|callback|thread>, XFER <page number from 1>, ENDXFER <count>,
// RESET, DISABLEDS; and SEQUENCE <what> for any call that breaks the TWAIN state order.
// Names in the log are percent-encoded like the script's. At every MSG_OPENDSM they also
// append "<kind> <Version.Info> <ProtocolMajor>.<ProtocolMinor>" of the application to
// TESSIVO_FAKE_DSM_IDENTITY_LOG when it is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TessivoTest {

// A packed DIB as a driver would deliver it. Pixel and table bytes follow a pattern that
// depends on the page number, so two pages never match by accident.
struct FakeDib {
    std::int32_t width = 10;
    std::int32_t height = 2;  // negative: top-down rows
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;          // 0 BI_RGB, 3 BI_BITFIELDS, anything else refused
    std::uint32_t header_size = 40;         // biSize; the bytes beyond 40 are zero
    std::uint32_t colours_used = 0;         // biClrUsed
    std::uint32_t table_entries = 0;        // 4-byte entries (colours or masks) actually stored
    std::int32_t x_pels_per_meter = 11811;  // 300 dpi
    std::uint32_t size_image = 0;           // biSizeImage
    std::int64_t block_delta = 0;           // block size = header + table + rows + delta ...
    std::uint32_t block_bytes = 0;          // ... unless this is not 0
};

struct FakePage {
    enum class Kind { dib, failed_transfer, null_handle };
    Kind kind = Kind::dib;
    FakeDib dib;
};

struct FakeSource {
    int twain = 2;                      // the manager that lists it: 1 or 2
    std::string name = "Fake Scanner";  // ProductName bytes, at most 34
    bool opens = true;                  // MSG_OPENDS succeeds
    std::vector<std::uint16_t> refused_caps;
    enum class Enable { silent, dialog_only, never };
    Enable enable = Enable::silent;
    enum class Notify { event, callback, thread };
    Notify notify = Notify::event;  // how the end-of-wait notice arrives
    int after_events = 0;           // idle events before the notice (0: at enable)
    enum class End { transfer, close_request, close_ok, nothing };
    End end = End::transfer;
    bool unknown_count = false;  // ENDXFER reports 0xFFFF while pages remain
    bool endless = false;        // the pages repeat until page 100000
    std::vector<FakePage> pages;
};

struct FakeManagerSetup {
    int twain = 2;
    bool opens = true;        // MSG_OPENDSM succeeds
    bool entry_point = true;  // DAT_ENTRYPOINT answers (TWAIN 2 only)
    // The entry point gives the manager's own memory functions, whose handles carry no
    // size the application could read, and transfers allocate through them; otherwise
    // both use the global memory layer.
    bool own_memory = false;
};

struct FakeDsmScript {
    std::vector<FakeManagerSetup> managers;  // a manager without a record opens normally
    std::vector<FakeSource> sources;
};

std::string fake_dsm_script_text(const FakeDsmScript& script);
bool write_fake_dsm_script(const std::string& path, const FakeDsmScript& script);
// False on a malformed script.
bool parse_fake_dsm_script(const std::string& text, FakeDsmScript& script);

// The bytes of the driver's block for `dib` as page `page_number` (from 1): header, table,
// rows, cut or padded by block_delta.
std::vector<std::uint8_t> fake_dib_block(const FakeDib& dib, int page_number);

// The managers' log at `path`, one entry per call; empty when there is none.
std::vector<std::string> read_fake_dsm_log(const std::string& path);
// The entries of `log` that report a call out of the TWAIN order.
std::vector<std::string> fake_dsm_sequence_errors(const std::vector<std::string>& log);

// Bytes as the script and the log spell names: %XX for everything but letters, digits
// and "-_.".
std::string percent_encode(const std::string& bytes);
std::string percent_decode(const std::string& text);

}  // namespace TessivoTest
