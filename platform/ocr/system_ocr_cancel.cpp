/*
 * Keeps one flag pointer per thread; each scope saves the pointer it replaces and restores it on
 * closing, so scopes must close in reverse order of opening.
 */
#include "platform/ocr/system_ocr_cancel.h"

namespace TessivoCore {
namespace {

thread_local const std::atomic<bool>* current_cancel = nullptr;

}  // namespace

SystemOcrCancelScope::SystemOcrCancelScope(const std::atomic<bool>& cancel) : outer_(current_cancel)
{
    current_cancel = &cancel;
}

SystemOcrCancelScope::~SystemOcrCancelScope()
{
    current_cancel = outer_;
}

bool system_ocr_cancelled()
{
    return current_cancel != nullptr && current_cancel->load();
}

bool system_ocr_cancellable()
{
    return current_cancel != nullptr;
}

}  // namespace TessivoCore
