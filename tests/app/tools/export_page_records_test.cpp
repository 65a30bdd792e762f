// What a page gives the writers beyond its 1-bit plane: the colour plane of mixed-raster
// pages and the embedded original scan, and that neither shows what the user redacted.

#include "app/desktop/desktop_features.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/unified_export_options.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/writers/pdf_export_options.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Tessivo::BatchPage;
using Tessivo::MainWindowTestAccess;
using Tessivo::UnifiedExportOptions;
using TessivoCore::Export::PdfEmbeddedAttachment;
using namespace TessivoTest;
namespace fs = std::filesystem;

// The mean of one channel (0 red .. 2 blue) of an RGB plane over `box`.
double planeMean(const std::vector<uint8_t>& plane, int width, QRect box, int channel)
{
    double sum = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            sum += plane[(static_cast<size_t>(y) * width + x) * 3 + channel];
    return sum / (box.width() * box.height());
}

double grayMean(const QImage& image, QRect box)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) sum += gray.constScanLine(y)[x];
    return sum / (box.width() * box.height());
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ExportPageRecordsTest : public ExportTest {
protected:
    Tessivo::PageSwapStore& store() { return MainWindowTestAccess::batch(window()).swapStore(); }
};

TEST_F(ExportPageRecordsTest, ColourPlaneComesFromAnOriginalOfTheSameShape)
{
    // Page 400 x 300 (aspect 1.333); stored colour originals 4 % and 6 % off that aspect, and
    // one of the page turned by 90 degrees.
    struct Row {
        const char* name;
        QSize stored;
        bool colourUsed;
    };
    const Row rows[] = {
        {"same size", {400, 300}, true},
        {"4 % off, scaled", {832, 600}, true},
        {"6 % off", {848, 600}, false},
        {"turned by 90 degrees", {300, 400}, false},
    };
    UnifiedExportOptions mrc;
    mrc.mrc = true;
    for (const Row& r : rows) {
        records().clear();
        addPages(1);
        BatchPage& page = records()[0];
        page.original.fill(200);
        ASSERT_TRUE(store().saveOriginalJpeg(page.swapId, solid(r.stored, Qt::red)));
        const std::vector<uint8_t> plane = Tessivo::buildMrcColorPlane(
            mrc, page, MainWindowTestAccess::batch(window()).swapStore());
        ASSERT_EQ(plane.size(), 400u * 300u * 3u) << r.name;
        const QRect middle(150, 100, 100, 100);
        if (r.colourUsed) {
            EXPECT_GT(planeMean(plane, 400, middle, 0), 200) << r.name;
            EXPECT_LT(planeMean(plane, 400, middle, 1), 60) << r.name;
        } else {
            EXPECT_NEAR(planeMean(plane, 400, middle, 0), 200, 3) << r.name;
            EXPECT_NEAR(planeMean(plane, 400, middle, 1), 200, 3) << r.name;
        }
    }

    UnifiedExportOptions noMrc;
    EXPECT_TRUE(Tessivo::buildMrcColorPlane(noMrc, records()[0],
                                            MainWindowTestAccess::batch(window()).swapStore())
                    .empty());
    BatchPage empty;
    EXPECT_TRUE(
        Tessivo::buildMrcColorPlane(mrc, empty, MainWindowTestAccess::batch(window()).swapStore())
            .empty());
}

// A letter as the scanner sees it: tinted paper, a red band across the top and lines of
// dark blue text, portrait and upright; `slant` degrees turned about its centre.
QImage colourLetter(double slant)
{
    QImage letter(700, 1000, QImage::Format_RGB32);
    letter.fill(QColor(250, 244, 214));
    QPainter painter(&letter);
    painter.fillRect(QRect(60, 60, 580, 90), QColor(200, 30, 40));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 110));
    for (int line = 0; line < 14; ++line)
        painter.drawText(QRect(60, 220 + line * 52, 580, 44), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Line %1 of the quarterly statement").arg(line + 1));
    painter.end();
    if (slant == 0.0) return letter;
    QImage slanted(letter.size(), QImage::Format_RGB32);
    slanted.fill(QColor(250, 244, 214));
    QPainter turn(&slanted);
    turn.setRenderHint(QPainter::SmoothPixmapTransform);
    turn.translate(350, 500);
    turn.rotate(slant);
    turn.translate(-350, -500);
    turn.drawImage(0, 0, letter);
    return slanted;
}

// The mean difference, in grey levels, between an RGB plane's luma and a grey page.
double lumaDifference(const std::vector<uint8_t>& plane, const QImage& page)
{
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) {
            const uint8_t* rgb = plane.data() + (static_cast<size_t>(y) * gray.width() + x) * 3;
            sum += std::abs(qGray(rgb[0], rgb[1], rgb[2]) - gray.constScanLine(y)[x]);
        }
    return sum / (static_cast<double>(gray.width()) * gray.height());
}

// The colour layer of a page turned or straightened in the batch must lie as the page lies:
// the stored scan stays as it came in, so it follows every step the page took since.
TEST_F(ExportPageRecordsTest, ColourPlaneFollowsThePagesTurnsAndStraightening)
{
    // Each command runs as the window's task, to its end.
    const auto invoke = [this](Tessivo::CommandId command) {
        MainWindowTestAccess::bindings(window()).run(command);
        MainWindowTestAccess::finishLongTask(window());
    };
    const struct {
        const char* name;
        double slant;
        std::vector<Tessivo::CommandId> commands;
    } rows[] = {
        {"untouched", 0.0, {}},
        {"turned 180 degrees", 0.0, {Tessivo::CommandId::Rotate180}},
        {"straightened", 4.0, {Tessivo::CommandId::AutoDeskewSelected}},
        {"straightened, then turned",
         4.0,
         {Tessivo::CommandId::AutoDeskewSelected, Tessivo::CommandId::Rotate180}},
    };
    UnifiedExportOptions mrc;
    mrc.mrc = true;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        ASSERT_TRUE(window().features().intake->addPageImage(colourLetter(rows[i].slant), 150,
                                                             QStringLiteral("letter.jpg"),
                                                             QStringLiteral("letter"), true))
            << rows[i].name;
        MainWindowTestAccess::batch(window()).setCurrentIndex(i);
        for (const Tessivo::CommandId command : rows[i].commands) invoke(command);
        ASSERT_TRUE(MainWindowTestAccess::batch(window()).ensureResident(i));
        const BatchPage& page = records()[i];
        // The slanted letter was straightened indeed.
        ASSERT_TRUE(rows[i].slant == 0.0 || page.scanTurns == Tessivo::kScanGeometryLost)
            << rows[i].name;

        const std::vector<uint8_t> plane = Tessivo::buildMrcColorPlane(mrc, page, store());
        ASSERT_EQ(plane.size(), size_t(page.pageWidth) * page.pageHeight * 3) << rows[i].name;
        // Colour, not the grey page: the paper's tint is there.
        const QRect whole(0, 0, page.pageWidth, page.pageHeight);
        EXPECT_GT(
            planeMean(plane, page.pageWidth, whole, 0) - planeMean(plane, page.pageWidth, whole, 2),
            15)
            << rows[i].name;
        EXPECT_LT(lumaDifference(plane, page.original), 6) << rows[i].name;
    }
}

TEST_F(ExportPageRecordsTest, OriginalAttachmentNamesItsPageAndSource)
{
    addPages(2);
    records()[0].sourceName = QStringLiteral("  invoice.pdf ");
    records()[1].sourceName = QStringLiteral("   ");
    ASSERT_TRUE(store().saveOriginalJpeg(records()[0].swapId, solid({400, 300}, Qt::blue)));

    PdfEmbeddedAttachment first;
    ASSERT_TRUE(
        Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()), 0, 7, first));
    EXPECT_EQ(first.fileName, "page_007_original.jpg");
    EXPECT_EQ(first.mimeType, "image/jpeg");
    EXPECT_EQ(first.relationship, "Source");
    EXPECT_EQ(first.description, "Unaltered original scan for page 7 (invoice.pdf)");
    EXPECT_TRUE(first.sha256Hex.empty());
    const QImage stored = QImage::fromData(first.data.data(), static_cast<int>(first.data.size()));
    EXPECT_GT(qBlue(stored.pixel(200, 150)), 200);

    // Without a swap id: the current grey original as JPEG.
    records()[1].swapId = 0;
    PdfEmbeddedAttachment second;
    ASSERT_TRUE(
        Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()), 1, 12, second));
    EXPECT_EQ(second.description, "Unaltered original scan for page 12");
    const QImage grey = QImage::fromData(second.data.data(), static_cast<int>(second.data.size()));
    EXPECT_EQ(grey.size(), QSize(400, 300));

    PdfEmbeddedAttachment none;
    EXPECT_FALSE(
        Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()), 2, 1, none));
    EXPECT_FALSE(
        Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()), -1, 1, none));
    records()[1].original = QImage();
    records()[1].resident = true;
    EXPECT_FALSE(
        Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()), 1, 1, none));
}

// The stored colour scan shows a name; the user redacted it. Exported as PDF/A-3b with
// originals and as mixed raster, the name must be in no embedded file, no image layer and no
// text layer.
TEST_F(ExportPageRecordsTest, RedactionsReachEveryExportedImage)
{
    const QRect secret(40, 120, 320, 60);
    const QImage scan = drawTextPage(QSize(400, 300), QStringLiteral("SECRET"), secret);
    BatchPage page = makeBatchPage(1, scan, {QStringLiteral("Visible")});
    page.redactionRects = {secret};
    // The batch's grey original carries the redaction burned in; the stored scans do not.
    QPainter(&page.original).fillRect(secret, Qt::black);
    records().append(page);
    ASSERT_TRUE(store().saveOriginalJpeg(1, scan.convertToFormat(QImage::Format_RGB32)));
    // A stored scan twice the page's size: the rectangle is scaled with it.
    records().append(makeBatchPage(2, scan, {QStringLiteral("Visible")}));
    records()[1].redactionRects = {secret};
    QPainter(&records()[1].original).fillRect(secret, Qt::black);
    ASSERT_TRUE(
        store().saveOriginalJpeg(2, scan.scaled(800, 600).convertToFormat(QImage::Format_RGB32)));

    const QRect inside = secret.adjusted(4, 4, -4, -4);
    UnifiedExportOptions options;
    options.mrc = true;
    options.pdfA3Originals = true;
    const std::vector<uint8_t> plane = Tessivo::buildMrcColorPlane(
        options, records()[0], MainWindowTestAccess::batch(window()).swapStore());
    ASSERT_EQ(plane.size(), 400u * 300u * 3u);
    EXPECT_LT(planeMean(plane, 400, inside, 0), 20);

    const fs::path out = folder("redacted");
    const fs::path pdf = out / "archive.pdf";
    options.outputPath = QString::fromStdString(pdf.string());
    expectCompletion();
    window().features().exporting->execute(options);
    MainWindowTestAccess::finishLongTask(window());
    ASSERT_TRUE(fs::exists(pdf));

    const fs::path saved = out / "attachments";
    fs::create_directories(saved);
    toolOutput({"pdfdetach", "-saveall", "-o", saved.string(), pdf.string()});
    const QImage first(QString::fromStdString((saved / "page_001_original.jpg").string()));
    const QImage second(QString::fromStdString((saved / "page_002_original.jpg").string()));
    ASSERT_EQ(first.size(), QSize(400, 300));
    // A redacted page embeds its own grey page, which carries the redaction where the page
    // shows it, whatever became of the stored scan's size.
    ASSERT_EQ(second.size(), QSize(400, 300));
    EXPECT_LT(grayMean(first, inside), 20);
    EXPECT_LT(grayMean(second, inside), 20);
    EXPECT_GT(grayMean(first, QRect(0, 0, 400, 100)), 230);  // the rest of the scan is there

    // Every JPEG layer of the mixed-raster pages, at whatever resolution it was written.
    const fs::path layers = out / "layers";
    fs::create_directories(layers);
    toolOutput({"pdfimages", "-j", pdf.string(), (layers / "img").string()});
    int jpegs = 0;
    for (const std::string& name : folder_listing(layers)) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".jpg") continue;
        const QImage layer(QString::fromStdString((layers / name).string()));
        const double sx = layer.width() / 400.0;
        const double sy = layer.height() / 300.0;
        const QRect scaled(int(inside.x() * sx) + 1, int(inside.y() * sy) + 1,
                           int(inside.width() * sx) - 2, int(inside.height() * sy) - 2);
        // Ink in a redaction is uniform: no letter shapes may be told apart from it.
        const QImage gray = layer.convertToFormat(QImage::Format_Grayscale8);
        int lightest = 0;
        for (int y = scaled.top(); y <= scaled.bottom(); ++y)
            for (int x = scaled.left(); x <= scaled.right(); ++x)
                lightest = std::max<int>(lightest, gray.constScanLine(y)[x]);
        EXPECT_LT(lightest, 90) << name;
        ++jpegs;
    }
    EXPECT_GT(jpegs, 0);
    EXPECT_EQ(toolOutput({"pdftotext", pdf.string(), "-"}).find("SECRET"), std::string::npos);
}

// A card statement as the scanner sees it upright: colour print on tinted paper, the card
// number in large digits at kCardBox.
constexpr QSize kStatementSize(1000, 700);
const QRect kCardBox(60, 100, 880, 80);
const char* const kCardGroups[] = {"4539", "1488", "0343", "6467"};

QImage statementScan()
{
    QImage page(kStatementSize, QImage::Format_RGB32);
    page.fill(QColor(250, 244, 214));
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(QColor(20, 30, 110));
    painter.drawText(QRect(60, 520, 880, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Statement of account"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.drawText(kCardBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("4539 1488 0343 6467"));
    return page;
}

// What Tesseract reads in the image file at `path`, as it lies and turned by `turn`
// degrees (a stored scan keeps the turn or slant it came in with), without spaces.
QString readBothWays(const fs::path& path, int turn, const fs::path& scratch)
{
    const QImage image(QString::fromStdString(path.string()));
    // The colour layers are written at a fraction of the page's resolution.
    const QImage full =
        std::max(image.width(), image.height()) < kStatementSize.width()
            ? image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : image;
    QString read;
    for (const int way : turn == 0 ? std::vector<int>{0} : std::vector<int>{0, turn}) {
        const fs::path turned = scratch / ("turned_" + std::to_string(way) + ".png");
        full.transformed(QTransform().rotate(way)).save(QString::fromStdString(turned.string()));
        read += QString::fromStdString(
            toolOutput({"env", "OMP_THREAD_LIMIT=1", "tesseract", turned.string(), "-"}));
    }
    read.remove(QChar(u' '));
    return read;
}

// The card groups Tesseract finds in the embedded original and the colour layers of page
// `number` (1-based) of `pdf`, read as they lie and turned by `turn` degrees.
QStringList cardGroupsIn(const fs::path& pdf, int number, int turn, const fs::path& scratch)
{
    const fs::path images = scratch / "images";
    fs::remove_all(images);
    fs::create_directories(images);
    const std::string page = std::to_string(number);
    toolOutput({"pdfdetach", "-saveall", "-o", images.string(), pdf.string()});
    toolOutput(
        {"pdfimages", "-j", "-f", page, "-l", page, pdf.string(), (images / "layer").string()});
    const std::string original =
        QStringLiteral("page_%1_original.jpg").arg(number, 3, 10, QLatin1Char('0')).toStdString();
    QStringList found;
    for (const std::string& name : folder_listing(images)) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".jpg") continue;
        if (name.rfind("page_", 0) == 0 && name != original) continue;
        const QString read = readBothWays(images / name, turn, scratch);
        for (const char* group : kCardGroups)
            if (read.contains(QLatin1String(group)))
                found.append(QString::fromStdString(name) + ": " + group);
    }
    return found;
}

// A mixed-raster PDF/A-3b export to `pdf` embedding the original scans, without OCR.
UnifiedExportOptions archiveWithOriginals(const fs::path& pdf)
{
    UnifiedExportOptions options;
    options.runOcr = false;
    options.mrc = true;
    options.pdfA3Originals = true;
    options.outputPath = QString::fromStdString(pdf.string());
    return options;
}

class ExportOfEditedScansTest : public ExportTest {
protected:
    // Runs the feature command `command` as a menu would and lets the page task it starts run
    // to its end.
    void invoke(Tessivo::CommandId command)
    {
        MainWindowTestAccess::bindings(window()).run(command);
        MainWindowTestAccess::finishLongTask(window());
    }
    // The canvas's zone `rect` chosen with `tool`, as the canvas reports it.
    void zone(Tessivo::ViewerTool tool, QRect rect)
    {
        window().features().pageEdits->editZone(tool, rect);
    }
};

// Each statement came in turned, slanted or with a margin and was put right in the batch
// before its card number was redacted. The stored scan stays as it came in, so the page's
// box used to land elsewhere on the embedded original and the colour layer (or, on the
// slanted scan, cover half the number).
TEST_F(ExportOfEditedScansTest, NoRedactedValueInEmbeddedOriginalsOrColourLayers)
{
    const QImage upright = statementScan();
    QImage slanted(kStatementSize, QImage::Format_RGB32);
    slanted.fill(QColor(250, 244, 214));
    {
        QPainter painter(&slanted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(500, 350);
        painter.rotate(6);
        painter.translate(-500, -350);
        painter.drawImage(0, 0, upright);
    }
    QImage margined(1200, 900, QImage::Format_RGB32);
    margined.fill(QColor(250, 244, 214));
    QPainter(&margined).drawImage(100, 100, upright);
    const QRect cropBox(QPoint(100, 100), kStatementSize);

    QAction* deskewAtIntake =
        TessivoTest::intakeToggle(window(), TessivoTest::IntakeToggle::Deskew);
    const struct {
        const char* name;
        QImage scan;
        bool deskewAtIntake;
        // Degrees clockwise that turn the scan as it came in upright (its embedded original
        // is read so, too: the colour layers lie as the page lies and show no text of their own).
        int turn;
        std::function<void()> putRight;
        QRect card;  // where the number lies once put right
    } rows[] = {
        {"half turn", upright.transformed(QTransform().rotate(180)), false, 180,
         [&] { invoke(Tessivo::CommandId::Rotate180); }, kCardBox},
        {"fed turned left", upright.transformed(QTransform().rotate(-90)), false, 90,
         [&] { invoke(Tessivo::CommandId::RotateRight); }, kCardBox},
        {"fed turned right", upright.transformed(QTransform().rotate(90)), false, 270,
         [&] { invoke(Tessivo::CommandId::RotateLeft); }, kCardBox},
        {"slanted, straightened at intake", slanted, true, -6, [] {},
         kCardBox.adjusted(-6, -14, 6, 14)},
        {"margin cropped", margined, false, 0, [&] { zone(Tessivo::ViewerTool::Crop, cropBox); },
         kCardBox},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        deskewAtIntake->setChecked(rows[i].deskewAtIntake);
        ASSERT_TRUE(window().features().intake->addPageImage(
            rows[i].scan, 150, QStringLiteral("statement.jpg"), QStringLiteral("statement"), true))
            << rows[i].name;
        MainWindowTestAccess::batch(window()).setCurrentIndex(i);
        rows[i].putRight();
        ASSERT_EQ(records()[i].original.size(), kStatementSize) << rows[i].name;
    }

    const fs::path scratch = folder("edited_scans");
    const fs::path pdf = scratch / "statements.pdf";
    const UnifiedExportOptions options = archiveWithOriginals(pdf);
    // The oracle: before the redaction Tesseract reads the number on every page.
    expectCompletion();
    run(options);
    ASSERT_TRUE(fs::exists(pdf));
    for (int i = 0; i < int(std::size(rows)); ++i)
        EXPECT_FALSE(cardGroupsIn(pdf, i + 1, rows[i].turn, scratch).isEmpty()) << rows[i].name;

    for (int i = 0; i < int(std::size(rows)); ++i) {
        MainWindowTestAccess::batch(window()).setCurrentIndex(i);
        zone(Tessivo::ViewerTool::Redact, rows[i].card);
    }
    fs::remove(pdf);
    expectCompletion();
    run(options);
    ASSERT_TRUE(fs::exists(pdf));
    for (int i = 0; i < int(std::size(rows)); ++i)
        EXPECT_EQ(cardGroupsIn(pdf, i + 1, rows[i].turn, scratch), QStringList()) << rows[i].name;
}

// A card number redacted and then cropped off the page leaves the page no redaction, but
// its stored scan still shows the number: no export may embed that scan, neither after the
// crop, after undoing and cropping again, nor once the batch came back from a crash.
TEST_F(ExportOfEditedScansTest, ScanOfAPageWhoseRedactionWasCroppedAwayIsNeverExported)
{
    ASSERT_TRUE(window().features().intake->addPageImage(
        statementScan(), 150, QStringLiteral("statement.jpg"), QStringLiteral("statement"), true));
    MainWindowTestAccess::batch(window()).setCurrentIndex(0);
    zone(Tessivo::ViewerTool::Redact, kCardBox);
    const QRect below(0, 300, 1000, 400);  // the statement line, without the number
    zone(Tessivo::ViewerTool::Crop, below);
    ASSERT_EQ(records()[0].original.size(), below.size());
    ASSERT_TRUE(records()[0].redactionRects.isEmpty());

    const fs::path scratch = folder("cropped_away");
    const fs::path pdf = scratch / "statement.pdf";
    const UnifiedExportOptions options = archiveWithOriginals(pdf);
    const auto exportedCardGroups = [&] {
        fs::remove(pdf);
        expectCompletion();
        run(options);
        EXPECT_TRUE(fs::exists(pdf));
        return cardGroupsIn(pdf, 1, 0, scratch);
    };
    EXPECT_EQ(exportedCardGroups(), QStringList()) << "cropped";
    invoke(Tessivo::CommandId::UndoPageEdit);
    ASSERT_EQ(records()[0].redactionRects, QList<QRect>{kCardBox});
    EXPECT_EQ(exportedCardGroups(), QStringList()) << "crop undone";
    zone(Tessivo::ViewerTool::Crop, below);
    EXPECT_EQ(exportedCardGroups(), QStringList()) << "cropped again";

    // The session folder as a crash leaves it, resumed by a new window.
    MainWindowTestAccess::batch(window()).checkpoint();
    MainWindowTestAccess::batch(window()).finishCheckpoint();
    const QDir session(MainWindowTestAccess::batch(window()).swapStore().sessionFolder());
    const QDir crashed(QString::fromStdString(folder("TessivoSwap_crashed").string()));
    for (const QString& name : session.entryList(QDir::Files)) {
        if (name == QLatin1String("session.lock")) continue;
        ASSERT_TRUE(QFile::copy(session.filePath(name), crashed.filePath(name)))
            << name.toStdString();
    }
    owned = std::make_unique<Tessivo::DesktopWindow>();
    Tessivo::RecoverableSession left;
    ASSERT_TRUE(Tessivo::PageSwapStore::readRecoveryManifest(crashed.path(), left));
    ASSERT_TRUE(MainWindowTestAccess::restoreRecoveredSession(window(), left));
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(exportedCardGroups(), QStringList()) << "recovered";
}

}  // namespace
