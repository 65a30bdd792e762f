#include "core/recognition/model_text_files.h"

#include <fstream>
#include <iterator>

namespace TessivoCore {
namespace {

void drop_carriage_return(std::string& line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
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
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::string> entries;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(start, end - start);
        drop_carriage_return(entry);
        entries.push_back(std::move(entry));
        start = end + 1;
    }
    if (entries.empty()) return false;
    dictionary = std::move(entries);
    return true;
}

void read_text_lines(std::vector<std::string>& lines, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        drop_carriage_return(line);
        lines.push_back(std::move(line));
    }
}

}  // namespace TessivoCore
