// Lets a thread that waits for the OCR worker give up its page: while a scope is open on a
// thread, that thread's waits on the worker's stream (system_ocr_wire.h) end as soon as the
// scope's flag is set, and the worker is killed (system_ocr_worker.h), so a cancelled export
// or page command neither waits for a page nor leaves a worker reading it.
//
// Used by the desktop program's long tasks around their recognition; without a scope a wait
// ends only with its reply or its time limit.
#pragma once

#include <atomic>

namespace TessivoCore {

class SystemOcrCancelScope {
public:
    // `cancel` (borrowed; it must outlive the scope) may be set from any thread. Scopes
    // nest: the innermost one counts until it closes. Only the opening thread is affected.
    explicit SystemOcrCancelScope(const std::atomic<bool>& cancel);
    ~SystemOcrCancelScope();
    SystemOcrCancelScope(const SystemOcrCancelScope&) = delete;
    SystemOcrCancelScope& operator=(const SystemOcrCancelScope&) = delete;

private:
    const std::atomic<bool>* outer_;
};

// True when the calling thread's innermost scope has its flag set; false without a scope.
bool system_ocr_cancelled();

// True when the calling thread has a scope open, whose flag must then be watched while
// waiting.
bool system_ocr_cancellable();

}  // namespace TessivoCore
