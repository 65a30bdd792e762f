// The watch folder's waits: 300 ms from a folder notification to its pass over the folder,
// 500 ms between passes while files are not ready (also how long a file must stay
// unchanged where no lease tells whether it is still written), 250 ms before an
// undecodable file is read a second time, 60 s since its last modification before a
// file cut short is taken as it is (a later change takes it again), and 5 s at most for
// the output folder's ledger lock, which its holders keep only for a read and a write.
// Only tests shorten them, through TESSIVO_WATCH_FOLDER_TEST_TIMERS_MS="<notification>,
// <rescan>,<decode retry>,<cut short>[,<ledger lock>]" in milliseconds; a value that does
// not read as four or five non-negative numbers is ignored.
#pragma once

namespace Tessivo {

struct WatchFolderTimers {
    int notificationMs = 300;
    int rescanMs = 500;
    int decodeRetryMs = 250;
    int cutShortMs = 60000;
    int ledgerLockMs = 5000;
};

WatchFolderTimers watchFolderTimers();

}  // namespace Tessivo
