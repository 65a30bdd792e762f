// The messages between the OCR worker program and its client, over one stream socket.
//
// Every message is a frame: its payload's length as 8 bytes in the machine's order, then
// the payload. A request is two frames, the caller's environment (encode_environment) and
// the page's BMP file; the reply is one frame (encode_reply). Both ends are the same build
// on the same machine, so numbers travel in the machine's own order and floats bit for bit.
// Used by worker/system_ocr_worker.cpp and the worker program.
#pragma once

#include "platform/ocr/system_ocr_page.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TessivoCore {

// Name and value of each variable of kSystemOcrEnvironment; no value when it is unset.
using SystemOcrEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The calling process's values of kSystemOcrEnvironment.
SystemOcrEnvironment current_system_ocr_environment();

std::string encode_environment(const SystemOcrEnvironment& environment);
// False when `payload` is not an encoded environment.
bool decode_environment(const std::string& payload, SystemOcrEnvironment& environment);

std::string encode_reply(const SystemOcrPage& page);
// False when `payload` is not an encoded reply; `page` is then unspecified.
bool decode_reply(const std::string& payload, SystemOcrPage& page);

enum class FrameResult {
    done,
    closed,     // the stream ended or broke (the other end closed it or died)
    timed_out,  // `deadline` passed
    refused,    // reading: the frame claims more than the caller's maximum
    cancelled,  // the calling thread's cancel flag was set (system_ocr_cancel.h)
};

// Blocks until the whole frame is written or `deadline` passes (max(): no deadline).
// Never raises SIGPIPE.
FrameResult write_frame(int socket, const void* data, std::size_t size,
                        std::chrono::steady_clock::time_point deadline);

// Blocks until one whole frame of at most `max_size` bytes is read into `payload` or
// `deadline` passes.
FrameResult read_frame(int socket, std::string& payload, std::size_t max_size,
                       std::chrono::steady_clock::time_point deadline);

}  // namespace TessivoCore
