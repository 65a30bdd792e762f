// Valid UTF-8 for messages that quote paths and environment values.
//
// On Linux a path or an environment value is any byte string. Messages that quote one
// (runtime failure texts, session notes) are shown by the application and written to
// logs, so they must be valid UTF-8 whatever the bytes were. Used by the runtime binding
// and the session code.
#pragma once

#include <string>

namespace TessivoCore {

// `bytes` unchanged when it is valid UTF-8; otherwise each byte that does not start a
// well-formed sequence (overlong forms, surrogates and values above U+10FFFF included)
// becomes U+FFFD. Never raises except for memory exhaustion.
std::string to_display_utf8(const std::string& bytes);

}  // namespace TessivoCore
