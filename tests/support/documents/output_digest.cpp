/*
 * Hashes a file's bytes after its times of writing and identifiers are blanked, so that two writes
 * of the same content compare equal. Each pattern runs over the whole buffer and rewrites digits
 * in place, never changing its length.
 */
#include "tests/support/documents/output_digest.h"

#include "tests/support/test_environment.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cctype>
#include <regex>

namespace TessivoTest {
namespace {

// The first group of every match of `pattern` keeps its length; its hex digits become '0'.
void zero_matches(std::string& bytes, const std::regex& pattern)
{
    // Overwriting single characters keeps the string's iterators valid, so the search can go on.
    // Separators are no hex digits and stay: 2024-05-01T10:20:30Z becomes 0000-00-00T00:00:00Z.
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position(1));
        for (std::size_t i = at; i < at + static_cast<std::size_t>(it->length(1)); ++i)
            if (std::isxdigit(static_cast<unsigned char>(bytes[i]))) bytes[i] = '0';
    }
}

}  // namespace

std::string normalised_output_digest(const std::filesystem::path& path)
{
    std::string bytes = read_file_bytes(path);
    // An empty file also gives the empty digest, not the SHA-256 of no bytes.
    if (bytes.empty()) return {};
    static const std::regex pdfDate(R"(D:([0-9]{14}))");
    static const std::regex isoDate(R"(([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})Z)");
    static const std::regex identifier(R"(/ID \[(<[0-9A-Fa-f]+> <[0-9A-Fa-f]+>)\])");
    zero_matches(bytes, pdfDate);
    zero_matches(bytes, isoDate);
    zero_matches(bytes, identifier);
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

}  // namespace TessivoTest
