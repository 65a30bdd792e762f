#include "bridge/source_listing.h"

#include <algorithm>

#include "platform/twain/twain_text.h"

namespace TessivoBridge {

using namespace TessivoCore::Twain;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string ansiToUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string cleanProductName(const TW_STR32& product_name)
{
    const std::string raw = TessivoCore::str32_text(product_name);
    const std::string_view trimmed = trimBlanks(raw);
    if (trimmed.empty()) return {};
    return sanitizeLineField(ansiToUtf8(trimmed));
}

void forEachSource(DsmConnection& connection,
                   const std::function<bool(const std::string&, const TW_IDENTITY&)>& visit)
{
    connection.for_each_source([&visit](const TW_IDENTITY& source) {
        const std::string name = cleanProductName(source.ProductName);
        return name.empty() || visit(name, source);
    });
}

void enumerateSources(const DsmManager& manager, TW_HANDLE parent, std::vector<std::string>& names)
{
    DsmConnection connection;
    if (!connection.open(manager, parent)) return;
    forEachSource(connection, [&names](const std::string& name, const TW_IDENTITY&) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        return true;
    });
}

BridgeExitCode listSources(TW_HANDLE parent)
{
    std::vector<std::string> names;
    for (const DsmManager& manager : bridgeManagers()) enumerateSources(manager, parent, names);
    for (const std::string& name : names) writeLine(BridgeLineProtocol::source(name));
    return BridgeExitCode::finished;
}

}  // namespace TessivoBridge
