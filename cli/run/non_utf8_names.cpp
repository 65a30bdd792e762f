#include "cli/run/non_utf8_names.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Tessivo {
namespace {

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
qsizetype sequenceLength(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = byte(at);
    if (lead < 0x80) return 1;
    const qsizetype length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    return isValidUtf8(bytes.mid(at, length)) ? length : 0;
}

bool isSupportedSuffix(const std::string& name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string suffix = name.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    static const std::array<std::string, 7> supported{"png",  "jpg", "jpeg", "tif",
                                                      "tiff", "bmp", "pdf"};
    return std::find(supported.begin(), supported.end(), suffix) != supported.end();
}

}  // namespace

QString shownBytes(const QByteArray& bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceLength(bytes, at);
        if (length > 0) {
            shown += QString::fromUtf8(bytes.mid(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x%1").arg(QString::number(uchar(bytes[at]), 16)
                                                     .toUpper()
                                                     .rightJustified(2, QLatin1Char('0')));
            ++at;
        }
    }
    return shown;
}

bool checkArgumentsAreUtf8(int argc, char** argv, CliStop& stop)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (isValidUtf8(argument)) continue;
        stop = {2,
                {},
                QStringLiteral("[ERROR] Argument '%1' is not valid UTF-8; give paths and values "
                               "in UTF-8 (rename the file).\n")
                    .arg(shownBytes(argument))};
        return false;
    }
    return true;
}

QStringList nonUtf8NameWarnings(const QString& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> skipped;
    std::error_code error;
    fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(),
                                        fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code entryError;
        const bool folderEntry = it->is_directory(entryError) && !it->is_symlink(entryError);
        // The walk of input collection passes over hidden entries and does not enter them.
        const bool hidden = name.starts_with('.');
        const bool readable = hidden || isValidUtf8(QByteArray::fromStdString(name));
        if (folderEntry && !readable) skipped.push_back(it->path().string());
        if (folderEntry && (hidden || !readable)) it.disable_recursion_pending();
        if (!folderEntry && !readable && isSupportedSuffix(name))
            skipped.push_back(it->path().string());
    }
    std::sort(skipped.begin(), skipped.end());
    QStringList warnings;
    for (const std::string& path : skipped)
        warnings << QStringLiteral(
                        "[WARN] Skipped '%1': its name is not valid UTF-8; rename it to include "
                        "it.\n")
                        .arg(shownBytes(QByteArray::fromStdString(path)));
    return warnings;
}

}  // namespace Tessivo
