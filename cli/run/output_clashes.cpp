#include "cli/run/output_clashes.h"

#include "cli/run/comparable_path.h"
#include "core/writers/output_file.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace Tessivo {
namespace {

struct SideFile {
    QLatin1String option;
    QString path;  // as typed, trimmed
    QString key;   // comparablePath
    FileIdentity identity;
};

// One file by name, or by device and inode (a hard link, or a link the path does not
// resolve to the same name).
bool sameFile(const QString& key, const FileIdentity& identity, const QString& otherKey,
              const FileIdentity& otherIdentity)
{
    return key == otherKey || (identity.exists && identity == otherIdentity);
}

bool refuse(CliStop& stop, const QString& message)
{
    stop = {2, {}, message};
    return false;
}

}  // namespace

bool checkOutputClashes(const CliRunSettings& settings, const QString& outputPath,
                        const CliInputFiles& inputs, CliStop& stop)
{
    std::vector<SideFile> sideFiles;
    const auto add = [&](const char* option, const QString& path) {
        if (!path.isEmpty())
            sideFiles.push_back(
                {QLatin1String(option), path, comparablePath(path), fileIdentity(path)});
    };
    add("--ocr-dump", settings.dumpPath);
    add("--export-json", settings.jsonPath);
    add("--export-csv", settings.csvPath);

    const QString output = comparablePath(outputPath);
    const FileIdentity outputIdentity = fileIdentity(outputPath);
    for (std::size_t i = 0; i < sideFiles.size(); ++i) {
        const SideFile& file = sideFiles[i];
        const QFileInfo info(file.path);
        if (info.exists() && !info.isFile())
            return refuse(
                stop,
                QStringLiteral("[ERROR] %1 '%2' is not a regular file; choose a separate file.\n")
                    .arg(file.option, file.path));
        if (inputs.pathSet.contains(file.key) ||
            (file.identity.exists && inputs.identitySet.contains(file.identity)))
            return refuse(
                stop, QStringLiteral("[ERROR] %1 '%2' is an input file; choose a separate file.\n")
                          .arg(file.option, file.path));
        if (sameFile(file.key, file.identity, output, outputIdentity))
            return refuse(
                stop,
                QStringLiteral("[ERROR] %1 '%2' is the --output path; choose a separate file.\n")
                    .arg(file.option, file.path));
        for (std::size_t j = i + 1; j < sideFiles.size(); ++j) {
            if (sameFile(file.key, file.identity, sideFiles[j].key, sideFiles[j].identity))
                return refuse(stop, QStringLiteral("[ERROR] %1 and %2 name the same file '%3'; "
                                                   "choose separate files.\n")
                                        .arg(file.option, sideFiles[j].option, sideFiles[j].path));
        }
        const std::string refusal = TessivoCore::Export::output_replacement_refusal(
            QFile::encodeName(file.path).toStdString());
        if (!refusal.empty())
            return refuse(stop, QStringLiteral("[ERROR] %1 '%2' cannot be replaced: %3; choose "
                                               "another file.\n")
                                    .arg(file.option, file.path, QString::fromStdString(refusal)));
    }
    return true;
}

}  // namespace Tessivo
