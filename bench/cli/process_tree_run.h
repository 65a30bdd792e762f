// Runs a program as a child process and watches its whole process tree: wall time, CPU time
// and the peak of the tree's summed resident memory, so that tools that fork workers (ocrmypdf
// and its tesseract and ghostscript children) compare fairly with one process.
#pragma once

#include <string>
#include <vector>

namespace TessivoBench {

struct ProcessTreeRun {
    int exitCode = -1;          // -1 when the program could not start or was killed
    double seconds = 0.0;       // wall time from start to exit
    double peakResidentMb = 0;  // largest sum of VmRSS over the tree, sampled every 5 ms
    double peakMainMb = 0;      // largest VmRSS of the program itself, sampled likewise
    double cpuSeconds = 0.0;    // user and system time of the program and the children it
                                // waited for (its OCR workers)
};

// Runs `argv` (looked up on PATH) with standard output and error sent to `logPath`. With
// TESSIVO_BENCH_RSS_TRACE=PATH set, every 100 ms sample of the tree is appended to PATH as
// "<seconds> <pid> <program> <VmRSS MB>" lines (pid 0: the tree's sum), to see when and
// where memory grows.
ProcessTreeRun runProcessTree(const std::vector<std::string>& argv, const std::string& logPath);

}  // namespace TessivoBench
