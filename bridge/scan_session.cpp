#include "bridge/scan_session.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "bridge/dib_bmp_writer.h"
#include "bridge/dsm_connection.h"
#include "bridge/page_files.h"
#include "bridge/quit_signal.h"
#include "bridge/source_listing.h"
#include "platform/twain/twain_scan_session.h"

namespace TessivoBridge {

using namespace TessivoCore::Twain;

namespace {

struct Deadlines {
    std::chrono::milliseconds with_dialog{600000};
    std::chrono::milliseconds without_dialog{180000};
};

Deadlines readDeadlines()
{
    Deadlines deadlines;
    const char* text = std::getenv("TESSIVO_TWAIN32_TEST_DEADLINES_MS");
    if (text == nullptr) return deadlines;
    char* end = nullptr;
    const long with_dialog = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return deadlines;
    const char* second = end + 1;
    const long without_dialog = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || with_dialog < 0 || without_dialog < 0) return deadlines;
    return {std::chrono::milliseconds(with_dialog), std::chrono::milliseconds(without_dialog)};
}

// Finds the source by its cleaned name on the first manager that has it and opens it there.
bool openSource(DsmConnection& connection, TW_HANDLE parent, const std::string& name,
                TW_IDENTITY& source)
{
    for (const DsmManager& manager : bridgeManagers()) {
        if (!connection.open(manager, parent)) continue;
        const auto named = [&name](const TW_IDENTITY& identity) {
            return cleanProductName(identity.ProductName) == name;
        };
        if (TessivoCore::open_matching_source(connection, named, source)) return true;
        connection.unload();
    }
    return false;
}

int effectiveDpi(int requested)
{
    const int dpi = requested > 0 ? requested : 300;
    return dpi < 100 ? 100 : dpi > 1200 ? 1200 : dpi;
}

// The bridge's side of the shared session: SIGINT and SIGTERM stand in for the quit
// message, and each page becomes a BMP file and a PAGE line.
class BridgeScanClient : public TessivoCore::TwainScanClient {
public:
    BridgeScanClient(const ScanRequest& request, int dpi) : request_(request), dpi_(dpi) {}

    int pagesWritten() const { return pages_written_; }

    bool configured() override
    {
        writeLine(BridgeLineProtocol::status(request_.source_name, request_.colour, dpi_));
        return true;
    }
    bool keep_waiting() override { return !quitRequested(); }
    void idle(std::chrono::milliseconds pass) override { idleWait(pass); }

    // A page that fails to be written uses up no page number.
    bool take_page(const std::uint8_t* dib, std::size_t length) override
    {
        const std::string path = pageFilePath(request_.output_folder, pages_written_ + 1);
        DibPage page;
        if (writeDibAsBmp(dib, length, path, dpi_, page)) {
            ++pages_written_;
            writeLine(BridgeLineProtocol::page(page.dpi, page.bits, path));
        }
        return true;
    }
    // A quit request keeps the page in hand and discards the rest.
    bool keep_transferring() override { return !quitRequested(); }

private:
    const ScanRequest& request_;
    int dpi_;
    int pages_written_ = 0;
};

}  // namespace

BridgeExitCode scanToFolder(TW_HANDLE parent, const ScanRequest& request)
{
    const std::string& name = request.source_name;
    if (!isUsableOutputFolder(request.output_folder)) {
        writeLine(BridgeLineProtocol::outputFolderError(request.output_folder));
        return BridgeExitCode::output_unusable;
    }

    DsmConnection connection;
    TW_IDENTITY source{};
    if (!openSource(connection, parent, name, source)) {
        writeLine(BridgeLineProtocol::couldNotOpenError(name));
        return BridgeExitCode::source_not_opened;
    }

    const int dpi = effectiveDpi(request.dpi);
    const Deadlines deadlines = readDeadlines();
    const TessivoCore::TwainScanRequest scan{
        {request.feed != "flatbed", request.feed == "duplex", request.colour, dpi},
        request.show_ui,
        deadlines.with_dialog,
        deadlines.without_dialog};
    BridgeScanClient client(request, dpi);
    switch (TessivoCore::run_twain_scan(connection, source, scan, client)) {
        case TessivoCore::TwainScanEnd::transferred:
            writeLine(BridgeLineProtocol::done(client.pagesWritten()));
            return BridgeExitCode::finished;
        case TessivoCore::TwainScanEnd::cancelled:
            writeLine(BridgeLineProtocol::canceled());
            return BridgeExitCode::finished;
        case TessivoCore::TwainScanEnd::start_rejected:
            writeLine(BridgeLineProtocol::rejectedStartError(name));
            return BridgeExitCode::start_rejected;
        case TessivoCore::TwainScanEnd::timed_out:
            break;
    }
    writeLine(BridgeLineProtocol::timedOutError(name));
    return BridgeExitCode::timed_out;
}

}  // namespace TessivoBridge
