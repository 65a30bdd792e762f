// CommandState: the main window's one answer to "may a long command start now". A long
// command (a page run on the window's task, an import, a scan, an export, a print) calls
// begin() as it starts and end() once it has ended; every command that must not overlap one
// asks idle() first. Owned by the window; GUI thread only.
#pragma once

#include <functional>

namespace Tessivo {

class PageTask;

class CommandState {
public:
    // `longTask`: the window's task, which must outlive this state. `scannerBusy` (may be
    // empty): whether the scanner is acquiring.
    CommandState(const PageTask& longTask, std::function<bool()> scannerBusy);

    // True when no long command runs: none began without ending, the window's task runs no
    // step and the scanner is not acquiring.
    bool idle() const;
    // A long command starts (again while one runs: still one).
    void begin();
    // The long command has ended; nothing when none runs.
    void end();

private:
    const PageTask& longTask;
    std::function<bool()> scannerBusy;
    bool running = false;
};

}  // namespace Tessivo
