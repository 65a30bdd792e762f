/*
 * Drags and drops URLs on the main window by sending it Qt's drag events directly, and checks what
 * reaches the batch. Each test writes pages into a temporary folder, packs their URLs into mime
 * data, sends that to the window or to a widget inside it, and lets the import finish before
 * reading the result. Two things are observed: the highlight of the page canvas, which follows the
 * drag, and the source names of the batch, which show both which files came in and in what order.
 * The batch lives as long as the test's window, so a second drop in one test adds to the pages of
 * the first.
 */
#include "app/desktop/desktop_window.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "app/shell/viewer/document_viewer.h"
#include "tests/app/shell/viewer/document_viewer_test_access.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QStatusBar>

#include <memory>

namespace {

using Access = Tessivo::MainWindowTestAccess;
using Tessivo::DocumentViewerTestAccess;

class DropImport : public TessivoTest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        folder = QString::fromStdString(TessivoTest::make_temp_dir("drop").string());
        window = std::make_unique<Tessivo::DesktopWindow>();
        // Cleared so that a later check for an empty status bar speaks of the drop alone.
        window->statusBar()->clearMessage();  // the active job profile's, from the start
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    // A small scanned-looking page in the format the suffix names.
    void writePage(const QString& name) const
    {
        // Light grey paper with one black bar, so the page is not uniform. The painter is a
        // temporary: it ends with its statement, before the image is saved.
        QImage page(160, 120, QImage::Format_Grayscale8);
        page.fill(235);
        QPainter(&page).fillRect(QRect(20, 30, 120, 12), Qt::black);
        // The format is taken from the upper-cased suffix, and only TIF is renamed:
        // "batch/SCAN.TIF" gives "TIF" and is saved as "TIFF", while "batch/Alpha.JPG" is saved as
        // "JPG".
        const QByteArray format = QFileInfo(name).suffix().toUpper().toLatin1();
        ASSERT_TRUE(page.save(path(name), format == "TIF" ? "TIFF" : format.constData()));
    }
    void writeFile(const QString& name) const
    {
        // The content is no image under any suffix. A failed ASSERT here leaves only this helper;
        // the test that called it runs on.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a scan");
    }
    // mkpath also creates the parents, so "batch/sub" makes both folders.
    void makeFolder(const QString& name) const { ASSERT_TRUE(QDir(folder).mkpath(name)); }

    static QMimeData* urlData(const QList<QUrl>& urls)
    {
        // The caller owns the result; the tests hand it to a unique_ptr at once, and it must
        // outlive the events that point to it.
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }
    // Drags `data` over `target` and returns whether the drag was accepted.
    static bool dragOver(QWidget* target, const QMimeData& data)
    {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers at once, so the accepted flag is final when it returns.
        QApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    }
    // Drags `data` over `target` and drops it there, and lets the import it starts run to its
    // end; false when the drag or the drop was refused. Qt delivers a drop only to the widget
    // that accepted the drag.
    bool dropOn(QWidget* target, const QMimeData& data)
    {
        if (!dragOver(target, data)) return false;
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The import has to end before the caller reads names(), or the list could still lack
        // pages.
        Access::finishLongTask(*window);
        return drop.isAccepted();
    }

    bool highlighted()
    {
        return DocumentViewerTestAccess::dropHighlight(
            *TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas"));
    }
    QStringList names()
    {
        // Batch order is kept, so comparing with an expected list checks the sequence as well as
        // the selection.
        QStringList out;
        for (const Tessivo::BatchPage& page : TessivoTest::pageRecords(Access::batch(*window)))
            out << page.sourceName;
        return out;
    }

    QString folder;
    std::unique_ptr<Tessivo::DesktopWindow> window;
};

// The folder's document files come in name order (case-sensitive), without its subfolders
// and other files, at the folder's place among the dropped URLs; suffixes match in any case.
TEST_F(DropImport, FilesAndAFolderDroppedOnTheCanvasAreImportedInTheirOrder)
{
    // The uppercase names sort first because of their character codes: "A" is 65, "S" is 83 and
    // "b" is 98, which gives Alpha.JPG, SCAN.TIF, beta.png.
    writePage(QStringLiteral("first.png"));
    makeFolder(QStringLiteral("batch/sub"));
    writePage(QStringLiteral("batch/beta.png"));
    writePage(QStringLiteral("batch/Alpha.JPG"));
    writePage(QStringLiteral("batch/SCAN.TIF"));
    writePage(QStringLiteral("batch/sub/zeta.png"));
    writeFile(QStringLiteral("batch/notes.txt"));
    writePage(QStringLiteral("last.bmp"));
    writeFile(QStringLiteral("report.docx"));
    // The document and the remote page stand between the folder and last.bmp, so skipping them
    // must not disturb the order of their neighbours.
    const std::unique_ptr<QMimeData> data(urlData(
        {url(QStringLiteral("first.png")), url(QStringLiteral("batch")),
         url(QStringLiteral("report.docx")), QUrl(QStringLiteral("https://example.com/x.png")),
         url(QStringLiteral("last.bmp"))}));

    // Over the canvas, where files are usually dropped, the window takes the drag.
    QWidget* canvas =
        TessivoTest::windowPart<Tessivo::DocumentViewer>(*window, "pageCanvas")->viewport();
    // This first drag only shows the highlight; dropOn sends a drag of its own before the drop.
    ASSERT_TRUE(dragOver(canvas, *data));
    EXPECT_TRUE(highlighted());
    EXPECT_TRUE(dropOn(canvas, *data));

    EXPECT_FALSE(highlighted());
    EXPECT_EQ(names(), (QStringList{"first.png", "Alpha.JPG", "SCAN.TIF", "beta.png", "last.bmp"}));
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(DropImport, OnlyLocalDocumentsAndFoldersLightTheCanvas)
{
    makeFolder(QStringLiteral("empty"));
    writeFile(QStringLiteral("report.docx"));
    writePage(QStringLiteral("SCAN.PNG"));
    struct Row {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    };
    // One local page or folder is enough to accept the whole drag, even after an unsuitable file.
    // An empty folder is accepted too, so its content does not decide at this stage.
    const Row rows[] = {
        {"a folder without documents", {url(QStringLiteral("empty"))}, true},
        {"a word-processor document", {url(QStringLiteral("report.docx"))}, false},
        {"with a page after it",
         {url(QStringLiteral("report.docx")), url(QStringLiteral("SCAN.PNG"))},
         true},
        {"a remote page", {QUrl(QStringLiteral("https://example.com/scan.png"))}, false},
        {"no URLs", {}, false},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<QMimeData> data(urlData(row.urls));
        // Text that merely reads like a file name must not pass for a dropped file.
        if (row.urls.isEmpty()) data->setText(QStringLiteral("scan.png"));
        EXPECT_EQ(dragOver(window.get(), *data), row.accepted) << row.name;
        EXPECT_EQ(highlighted(), row.accepted) << row.name;
        // Sent after refused drags as well, so that each row starts with the highlight off.
        QDragLeaveEvent leave;
        QApplication::sendEvent(window.get(), &leave);
        EXPECT_FALSE(highlighted()) << row.name;
    }

    // Dropped, the empty folder imports nothing; the document beside the page is skipped.
    const std::unique_ptr<QMimeData> empty(urlData({url(QStringLiteral("empty"))}));
    // The drop itself counts as accepted although it brings in no page and leaves no message.
    EXPECT_TRUE(dropOn(window.get(), *empty));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    const std::unique_ptr<QMimeData> mixed(
        urlData({url(QStringLiteral("report.docx")), url(QStringLiteral("SCAN.PNG"))}));
    EXPECT_TRUE(dropOn(window.get(), *mixed));
    EXPECT_EQ(names(), QStringList{"SCAN.PNG"});
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(DropImport, ADropWhileBusyImportsNothingButClearsTheHighlight)
{
    writePage(QStringLiteral("page.png"));
    const std::unique_ptr<QMimeData> data(urlData({url(QStringLiteral("page.png"))}));
    // Set by hand, with no task behind it, so the drop meets a busy window in a fixed state.
    Access::setBusy(*window, true);

    EXPECT_TRUE(dropOn(window.get(), *data));

    EXPECT_FALSE(highlighted());
    EXPECT_TRUE(names().isEmpty());
    // A progress dialog among the window's children would show that an import had begun.
    EXPECT_TRUE(window->findChildren<QProgressDialog*>().isEmpty());
    Access::setBusy(*window, false);
}

TEST_F(DropImport, FilesDroppedOnTheThumbnailListTakeTheSameRoad)
{
    // b.png is written before a.png, so the expected order can come from the names but not from
    // the order of creation.
    makeFolder(QStringLiteral("batch"));
    writePage(QStringLiteral("batch/b.png"));
    writePage(QStringLiteral("batch/a.png"));
    writePage(QStringLiteral("cover.png"));
    writeFile(QStringLiteral("batch/readme.md"));
    const std::unique_ptr<QMimeData> data(
        urlData({url(QStringLiteral("batch")), url(QStringLiteral("cover.png"))}));

    EXPECT_TRUE(
        dropOn(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->viewport(), *data));

    EXPECT_EQ(names(), (QStringList{"a.png", "b.png", "cover.png"}));
    // The list shows one item for each page of the batch.
    EXPECT_EQ(TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window)->count(), 3);
}

}  // namespace
