/*
 * Turns the environment and a page's result into flat byte strings and back, and moves such
 * strings as frames over a socket. The encoders append field after field, and the decoders take
 * the same fields in the same order through PayloadReader, so a change to one side of a pair needs
 * the same change to the other. Frames pass through send_all and receive_all, which try the socket
 * first and turn to wait_for only when it would block. The deadline and the cancel flag are looked
 * at there, so bytes that can move at once still move after the deadline.
 */
#include "platform/ocr/system_ocr_wire.h"

#include "platform/ocr/system_ocr_cancel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace TessivoCore {
namespace {

using Clock = std::chrono::steady_clock;

// Copies the value's bytes as they lie in memory, so T must be a plain number type without
// pointers or padding.
template <typename T>
void put(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first, as 4 bytes, so the text may hold any byte, zero included: "fr" takes 6
// bytes.
void put_string(std::string& out, const std::string& text)
{
    put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads a payload front to back; every read checks the bytes left, so a damaged payload
// ends in `ok` false instead of a read past its end or a huge allocation.
class PayloadReader {
public:
    explicit PayloadReader(const std::string& payload) : payload_(payload) {}

    template <typename T>
    T get()
    {
        T value{};
        // A short payload yields zero, which also ends the counted loops of the decoders.
        if (!take(sizeof value)) return value;
        // take() has already moved position_ past the value, so the value starts sizeof value
        // bytes before it.
        std::memcpy(&value, payload_.data() + position_ - sizeof value, sizeof value);
        return value;
    }

    std::string get_string()
    {
        const auto size = get<std::uint32_t>();
        // The claimed length is checked against the bytes left before substr allocates anything.
        if (!take(size)) return {};
        return payload_.substr(position_ - size, size);
    }

    bool ok() const { return ok_; }
    // Bytes left over after the last field make the payload invalid too.
    bool at_end() const { return ok_ && position_ == payload_.size(); }

private:
    bool take(std::size_t size)
    {
        // position_ never exceeds the payload's size, so the subtraction cannot wrap, whereas
        // position_ + size could. Once ok_ is false it stays false, so callers may read several
        // fields and check at the end.
        if (!ok_ || payload_.size() - position_ < size) ok_ = false;
        if (ok_) position_ += size;
        return ok_;
    }

    // Only a reference is kept: the payload must outlive the reader.
    const std::string& payload_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// A cancellable wait looks at its flag this often: a cancel acts well within a second.
constexpr int kCancelCheckMs = 50;

// Waits until `socket` is ready for `events`; a closed or broken stream counts as ready,
// and the next send or receive says so.
FrameResult wait_for(int socket, short events, Clock::time_point deadline)
{
    const bool cancellable = system_ocr_cancellable();
    for (;;) {
        // Checked before the deadline, so a cancel wins when both apply.
        if (system_ocr_cancelled()) return FrameResult::cancelled;
        int timeout_ms = -1;
        if (deadline != Clock::time_point::max()) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) return FrameResult::timed_out;
            // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin
            // without sleeping.
            timeout_ms =
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        // Caps the sleep so that the flag is seen in time: 2000 ms or no limit becomes 50 ms,
        // while 30 ms stays 30.
        if (cancellable && (timeout_ms < 0 || timeout_ms > kCancelCheckMs))
            timeout_ms = kCancelCheckMs;
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, timeout_ms);
        if (ready > 0) return FrameResult::done;
        // A timeout or an interrupted poll goes round again, and the time left is worked out anew.
        if (ready < 0 && errno != EINTR) return FrameResult::closed;
    }
}

FrameResult send_all(int socket, const char* data, std::size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        // MSG_DONTWAIT keeps the call from blocking whatever the socket's mode, so all waiting
        // happens in wait_for. MSG_NOSIGNAL turns a broken stream into an error instead of
        // SIGPIPE.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            size -= static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const FrameResult ready = wait_for(socket, POLLOUT, deadline);
            if (ready != FrameResult::done) return ready;
        } else if (sent < 0 && errno != EINTR) {
            return FrameResult::closed;
        }
    }
    return FrameResult::done;
}

FrameResult receive_all(int socket, char* data, std::size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        const ssize_t received = ::recv(socket, data, size, MSG_DONTWAIT);
        if (received > 0) {
            data += received;
            size -= static_cast<std::size_t>(received);
        } else if (received == 0) {
            // Since size is above zero here, 0 bytes means end of stream, even in the middle of a
            // frame.
            return FrameResult::closed;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const FrameResult ready = wait_for(socket, POLLIN, deadline);
            if (ready != FrameResult::done) return ready;
        } else if (errno != EINTR) {
            return FrameResult::closed;
        }
    }
    return FrameResult::done;
}

}  // namespace

SystemOcrEnvironment current_system_ocr_environment()
{
    SystemOcrEnvironment environment;
    for (const char* name : kSystemOcrEnvironment) {
        const char* value = std::getenv(name);
        environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    return environment;
}

std::string encode_environment(const SystemOcrEnvironment& environment)
{
    std::string out;
    put(out, static_cast<std::uint32_t>(environment.size()));
    for (const auto& [name, value] : environment) {
        put_string(out, name);
        // The flag keeps an unset variable apart from one set to an empty string. The text follows
        // in both cases, so each entry has the same layout.
        put(out, static_cast<std::uint8_t>(value.has_value()));
        put_string(out, value.value_or(std::string()));
    }
    return out;
}

bool decode_environment(const std::string& payload, SystemOcrEnvironment& environment)
{
    environment.clear();
    PayloadReader in(payload);
    // The count is not used to reserve memory; a false one ends at the first read that runs short.
    for (auto count = in.get<std::uint32_t>(); in.ok() && count > 0; --count) {
        std::string name = in.get_string();
        const bool set = in.get<std::uint8_t>() != 0;
        std::string value = in.get_string();
        environment.emplace_back(std::move(name),
                                 set ? std::optional<std::string>(std::move(value)) : std::nullopt);
    }
    return in.at_end();
}

// timedOut is not sent, so a decoded page has it false.
std::string encode_reply(const SystemOcrPage& page)
{
    std::string out;
    put(out, static_cast<std::uint8_t>(page.outcome));
    put_string(out, page.reason);
    put(out, static_cast<std::uint32_t>(page.lines.size()));
    for (const auto& line : page.lines) {
        put(out, static_cast<std::uint32_t>(line.words.size()));
        for (const auto& word : line.words) {
            put_string(out, word.text);
            for (const float value : {word.x, word.y, word.width, word.height}) put(out, value);
        }
    }
    return out;
}

bool decode_reply(const std::string& payload, SystemOcrPage& page)
{
    page = SystemOcrPage();
    PayloadReader in(payload);
    const auto outcome = in.get<std::uint8_t>();
    // Checked before the cast, and relies on `failed` being the last enumerator. An empty payload
    // passes here as 0 but is turned down by at_end().
    if (outcome > static_cast<std::uint8_t>(SystemOcrOutcome::failed)) return false;
    page.outcome = static_cast<SystemOcrOutcome>(outcome);
    page.reason = in.get_string();
    for (auto lines = in.get<std::uint32_t>(); in.ok() && lines > 0; --lines) {
        SystemOcrLine line;
        for (auto words = in.get<std::uint32_t>(); in.ok() && words > 0; --words) {
            SystemOcrWord word;
            word.text = in.get_string();
            word.x = in.get<float>();
            word.y = in.get<float>();
            word.width = in.get<float>();
            word.height = in.get<float>();
            line.words.push_back(std::move(word));
        }
        page.lines.push_back(std::move(line));
    }
    return in.at_end();
}

// After any result but done, part of the frame may already be sent, so the stream cannot carry
// another one.
FrameResult write_frame(int socket, const void* data, std::size_t size,
                        std::chrono::steady_clock::time_point deadline)
{
    const std::uint64_t length = size;
    const FrameResult header =
        send_all(socket, reinterpret_cast<const char*>(&length), sizeof length, deadline);
    if (header != FrameResult::done) return header;
    return send_all(socket, static_cast<const char*>(data), size, deadline);
}

FrameResult read_frame(int socket, std::string& payload, std::size_t max_size,
                       std::chrono::steady_clock::time_point deadline)
{
    payload.clear();
    std::uint64_t length = 0;
    const FrameResult header =
        receive_all(socket, reinterpret_cast<char*>(&length), sizeof length, deadline);
    if (header != FrameResult::done) return header;
    // Refused before any memory is set aside; the payload stays unread in the stream, which is
    // then out of step for further frames.
    if (length > max_size) return FrameResult::refused;
    payload.resize(static_cast<std::size_t>(length));
    return receive_all(socket, payload.data(), payload.size(), deadline);
}

}  // namespace TessivoCore
