#include "core/recognition/model_text_files.h"

#include <algorithm>
#include <fstream>

namespace TessivoCore {
namespace {

// A dictionary or vocabulary holds one token per line: tens of thousands of lines, a few
// hundred kilobytes. Files beyond these bounds are refused before their lines are made:
// 200 MB of empty lines took 4.5 GB.
constexpr std::size_t kMaxTextBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxTextLines = 262144;

void drop_carriage_return(std::string& line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// The whole file, when it can be opened and holds at most kMaxTextBytes.
bool read_bounded(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    text.resize(kMaxTextBytes + 1);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(file.gcount()));
    return text.size() <= kMaxTextBytes;
}

// Appends the lines of `text` (split at "\n", one trailing "\r" dropped, no empty piece
// after a final line break); false, appending nothing, beyond kMaxTextLines.
bool append_lines(const std::string& text, std::vector<std::string>& lines)
{
    std::size_t count = std::size_t(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++count;
    if (count > kMaxTextLines) return false;
    lines.reserve(lines.size() + count);
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        drop_carriage_return(line);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> read_key_value_file(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::ifstream file(path, std::ios::binary);
    if (!file) return pairs;
    for (std::string line; std::getline(file, line);) {
        drop_carriage_return(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) continue;
        pairs.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return pairs;
}

bool read_dictionary_file(std::vector<std::string>& dictionary, const std::string& path)
{
    std::string text;
    if (!read_bounded(path, text)) return false;
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::string> entries;
    if (!append_lines(text, entries) || entries.empty()) return false;
    dictionary = std::move(entries);
    return true;
}

void read_text_lines(std::vector<std::string>& lines, const std::string& path)
{
    std::string text;
    if (read_bounded(path, text)) append_lines(text, lines);
}

}  // namespace TessivoCore
