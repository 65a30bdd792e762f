#include "bench/cli/degraded_set.h"

#include "tests/support/run_command.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <utility>

namespace TessivoBench {

const DegradedFiles& degradedFiles(const QString& parent, int pages)
{
    static std::map<int, DegradedFiles> made;
    auto found = made.find(pages);
    if (found != made.end()) return found->second;
    const std::vector<TessivoTest::DegradedSheet> set = TessivoTest::degradedOfficeSet();
    std::vector<QByteArray> jpegs;
    for (const auto& sheet : set) jpegs.push_back(TessivoTest::degradedSheetJpeg(sheet));

    DegradedFiles files;
    const QString folder = QDir(parent).filePath(QStringLiteral("degraded-%1").arg(pages));
    QDir().mkpath(folder);
    std::vector<std::string> img2pdf{"img2pdf"};
    for (int i = 0; i < pages; ++i) {
        const std::size_t sheet = std::size_t(i) % set.size();
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1-%2.jpg").arg(i, 3, 10, QChar('0')).arg(set[sheet].kind));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(jpegs[sheet]);
        QFile text(path.chopped(4) + QStringLiteral(".txt"));
        if (text.open(QIODevice::WriteOnly))
            text.write(set[sheet].lines.join(QLatin1Char('\n')).toUtf8());
        img2pdf.push_back(path.toStdString());
        files.sheets.push_back(set[sheet]);
    }
    files.folder = folder.toStdString();
    files.pdf = (folder + QStringLiteral(".pdf")).toStdString();
    img2pdf.insert(img2pdf.end(), {"-o", files.pdf});
    if (TessivoTest::run_command(img2pdf).exit_code != 0) files.pdf.clear();
    return made.emplace(pages, std::move(files)).first->second;
}

std::string degradedGreyTiff(const QString& parent, int pages)
{
    static std::map<int, std::string> made;
    const auto found = made.find(pages);
    if (found != made.end()) return found->second;
    const DegradedFiles& files = degradedFiles(parent, pages);
    const QDir folder(QString::fromStdString(files.folder));
    const QStringList jpegs = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // One grey frame per distinct sheet, written once and repeated by tiffcp.
    const std::size_t distinct =
        std::min<std::size_t>(TessivoTest::degradedOfficeSet().size(), std::size_t(jpegs.size()));
    std::vector<std::string> tiffcp{"tiffcp", "-c", "jpeg", "-r", "64"};
    std::string tiff =
        QDir(parent).filePath(QStringLiteral("degraded-%1.tif").arg(pages)).toStdString();
    for (int i = 0; i < jpegs.size(); ++i) {
        const QString frame =
            folder.filePath(QStringLiteral("grey-%1.tif").arg(std::size_t(i) % distinct));
        if (std::size_t(i) < distinct) {
            QImage grey =
                QImage(folder.filePath(jpegs[i])).convertToFormat(QImage::Format_Grayscale8);
            QImageWriter writer(frame, "tiff");
            if (grey.isNull() || !writer.write(grey)) tiff.clear();
        }
        tiffcp.push_back(frame.toStdString());
    }
    tiffcp.push_back(tiff);
    if (tiff.empty() || TessivoTest::run_command(tiffcp).exit_code != 0) tiff.clear();
    return made.emplace(pages, tiff).first->second;
}

std::map<QString, TessivoTest::CharacterErrors> textLayerErrors(
    const std::string& pdf, const std::vector<TessivoTest::DegradedSheet>& sheets)
{
    const TessivoTest::CommandResult text = TessivoTest::run_command({"pdftotext", pdf, "-"});
    const QStringList pages = QString::fromStdString(text.output).split(QLatin1Char('\f'));
    std::map<QString, TessivoTest::CharacterErrors> errors;
    const auto add = [&errors](const QString& group, const TessivoTest::CharacterErrors& page) {
        errors[group].edits += page.edits;
        errors[group].length += page.length;
    };
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QString read = int(i) < pages.size() ? pages[int(i)] : QString();
        const TessivoTest::CharacterErrors page =
            TessivoTest::characterErrors(sheets[i].lines.join(QLatin1Char(' ')), read);
        if (sheets[i].lines.isEmpty()) {
            add(QStringLiteral("blank"), page);
            continue;
        }
        add(sheets[i].kind, page);
        add(QStringLiteral("all"), page);
        if (sheets[i].quarterTurns % 4 == 0) add(QStringLiteral("upright"), page);
    }
    return errors;
}

}  // namespace TessivoBench
