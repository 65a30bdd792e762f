// The "--scan" job: finds the named source on the TWAIN 1.x manager, else on the TWAIN 2.x
// manager, and runs the shared TWAIN session on it (platform/twain/twain_scan_session.h:
// set up, enabled with its own dialog when asked and once more with the dialog when a
// silent start is refused, the wait for a transfer, every pending page), writing each page
// as a BMP file in the output folder and reporting each page and the outcome as protocol
// lines.
//
// The wait passes one idle event to the source per pass and sleeps up to 15 ms between
// passes; it ends at the deadline (600 s once the dialog shows, else 180 s), at a close
// request from the source, or at SIGINT or SIGTERM. Only tests may shorten the deadlines:
// TESSIVO_TWAIN32_TEST_DEADLINES_MS="<with dialog>,<without dialog>".
//
// A transfer handle of the global memory layer bounds its DIB by the block's size; one
// allocated through the manager's own memory functions has no size to read, and its DIB
// is measured by its header (dib_bmp_writer.h). SIGINT or SIGTERM during the transfers keeps the
// page in hand and discards the rest (MSG_RESET), so the scan still ends with its DONE line.
#pragma once

#include "bridge/bridge_line_protocol.h"
#include "bridge/bridge_options.h"
#include "platform/twain/twain_types.h"

namespace TessivoBridge {

// Runs one scan to its end on the calling thread and returns its exit code:
// finished after transfers began (DONE line, pages may be 0) or a cancel before them
// ("CANCELED"); source_not_opened, start_rejected or timed_out with their error lines.
// An output folder that isUsableOutputFolder refuses ends the job before any manager is
// loaded, with its error line and output_unusable.
BridgeExitCode scanToFolder(TessivoCore::Twain::TW_HANDLE parent, const ScanRequest& request);

}  // namespace TessivoBridge
