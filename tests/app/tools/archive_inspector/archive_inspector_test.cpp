// The archive inspector on archives the window's export writes and on hand-made hostile
// ones: the verdicts, the list, preview and details, extraction checked byte for byte
// against the originals and pdfdetach, names kept inside the chosen folder, and the
// refusals.

#include "app/shell/format_byte_size.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/translation/ui_language.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/shell/translation/widget_retranslation.h"
#include "app/tools/archive_inspector/archive_inspector_dialog.h"
#include "app/tools/archive_inspector/extraction_file_names.h"
#include "app/tools/export/export_page_extras.h"
#include "app/tools/export/unified_export_options.h"
#include "core/writers/pdf_writer.h"
#include "tests/app/tools/archive_inspector/archive_inspector_dialog_test_access.h"
#include "tests/app/tools/export_fixture.h"
#include "tests/core/writers/pdf_test_files.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QStatusBar>

#include <functional>
#include <map>

namespace {

using Tessivo::ArchiveInspectorDialog;
using Tessivo::MainWindowTestAccess;
using TessivoCore::Export::PdfEmbeddedAttachment;
using namespace TessivoTest;
namespace fs = std::filesystem;
using Access = Tessivo::ArchiveInspectorDialogTestAccess;

// Drives the inspector as a user would: a PDF is made by the window's export or by the PDF writer
// with chosen names and bytes, answers for the coming dialogs are queued, and the File menu
// command is triggered. A callback receives the open inspector, reads its labels and list and
// calls its extraction methods. Messages and files on disk are then compared with the embedded
// bytes. An answer has to be queued before the call that opens the dialog using it. The tests at
// the end check the file naming helpers without a window.
QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString qs(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Gives lowercase hex, the form in which the details label prints digests, so the two can be
// compared as text.
QString sha256Of(const std::string& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
            .toHex());
}

// Encodes in memory, so a test can embed a real picture under a MIME type that does not announce
// one.
std::string jpegBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

// Replaces every `from` in `file` by `to` (same length, so no offset moves); at most `limit`
// of them. Fails the test when there is none.
std::string edited(std::string file, const std::string& from, const std::string& to,
                   int limit = 1000)
{
    // A PDF's cross-reference table holds byte positions, so a replacement of another length would
    // break the file itself instead of only the value under test.
    EXPECT_EQ(from.size(), to.size());
    int replaced = 0;
    // The search resumes behind the inserted text, so a replacement is never matched again. With a
    // limit of 1 only the first occurrence changes.
    for (size_t at = file.find(from); at != std::string::npos && replaced < limit;
         at = file.find(from, at + to.size()), ++replaced)
        file.replace(at, from.size(), to);
    // Without this, a pattern that no longer occurs in the file would leave it unedited and the
    // case would test nothing.
    EXPECT_GT(replaced, 0) << from;
    return file;
}

// Every file under `folder`, as paths relative to it.
std::vector<std::string> filesUnder(const fs::path& folder)
{
    std::vector<std::string> files;
    // Folders are passed over, so an empty one leaves no trace in the result.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// One file to embed. The name goes to the writer exactly as given, including separators and
// markup.
struct HandAttachment {
    std::string name;
    std::string mimeType;
    std::string data;
};

class ArchiveInspectorTest : public ExportTest {
protected:
    // A PDF/A-3b file of `count` pages written by the window's export, every page's original
    // embedded; `originals` gets the embedded bytes in page order.
    fs::path exportArchive(int count)
    {
        // The pages must be in the batch before the export runs, and they are read from it again
        // below to obtain the expected bytes.
        addPages(count);
        Tessivo::UnifiedExportOptions options;
        options.pdfA3Originals = true;
        const fs::path pdf = folder("export") / "archive.pdf";
        options.outputPath = qs(pdf);
        expectCompletion();
        run(options);
        // Rows count from 0 and page numbers from 1, so originals[0] belongs to page 1 and
        // originals[6] to page 7.
        for (int row = 0; row < count; ++row) {
            PdfEmbeddedAttachment original;
            EXPECT_TRUE(Tessivo::provideOriginalAttachment(MainWindowTestAccess::batch(window()),
                                                           row, row + 1, original));
            // Appends without clearing, so the indexes match the pages only for the first archive
            // a test exports.
            originals.emplace_back(original.data.begin(), original.data.end());
        }
        return pdf;
    }

    // A one-page file from the PDF writer embedding `attachments` as given.
    fs::path writeArchive(const std::string& name, const std::vector<HandAttachment>& attachments)
    {
        TessivoCore::Export::PdfExportOptions options;
        for (const HandAttachment& a : attachments) {
            // "Source" is the relationship that the inspector later shows as the role "/Source".
            options.attachments.push_back(
                {a.name, a.mimeType, "", "Source", {a.data.begin(), a.data.end()}, ""});
        }
        // The page is a uniform 64 x 48 area, since only the attachments matter to these tests.
        HeldPage page;
        page.width = 64;
        page.height = 48;
        page.pixels.assign(64 * 48, 255);
        const fs::path pdf = folder("hand") / name;
        std::string error;
        EXPECT_TRUE(TessivoCore::Export::PdfWriter::write_streaming_1bit_pdf(
            pdf.string(), 1,
            [&](int, TessivoCore::Export::PdfStreamedPage& out) {
                fill_streamed_page(page, out);
                return true;
            },
            options, error))
            << error;
        return pdf;
    }

    // trigger() runs the command before it returns, so the file choice and the message answers
    // must be queued by then.
    void runCommand()
    {
        TessivoTest::menuItem(
            window(), QStringLiteral("&File|Inspect / Verify PDF/A-3 Compliance Archive..."))
            ->trigger();
    }

    // Runs the command on `pdf`; `look` gets the inspector window while it is open.
    void inspect(const fs::path& pdf, const std::function<void(ArchiveInspectorDialog&)>& look)
    {
        prompts.chooseFile(qs(pdf));
        // The checks in `look` run only if the dialog appears. This flag turns a command that
        // ended early into a failure instead of a silent pass.
        bool opened = false;
        prompts.handleDialog([&](QDialog& dialog) {
            opened = true;
            // The handler gets a plain QDialog; the cast confirms that it is the inspector before
            // `look` uses it.
            auto* inspector = dynamic_cast<ArchiveInspectorDialog*>(&dialog);
            EXPECT_NE(inspector, nullptr);
            if (inspector) look(*inspector);
            return int(QDialog::Accepted);
        });
        runCommand();
        EXPECT_TRUE(opened) << pdf;
    }

    // The embedded bytes in page order, filled by exportArchive only; archives made by
    // writeArchive leave it empty.
    std::vector<std::string> originals;
};

// Pads the number to three digits: page 7 gives page_007_original.jpg and page 12 gives
// page_012_original.jpg.
QString pageName(int page)
{
    return QStringLiteral("page_%1_original.jpg").arg(page, 3, 10, QLatin1Char('0'));
}

TEST_F(ArchiveInspectorTest, ExportedOriginalsAreVerifiedAndExtractedByteForByte)
{
    const fs::path pdf = exportArchive(12);
    const fs::path detached = folder("detached");
    // pdfdetach unpacks the same archive independently, so the names and bytes are also checked
    // against a reader that shares no code with the inspector.
    const CommandResult detach =
        run_command({"pdfdetach", "-saveall", "-o", detached.string(), pdf.string()});
    ASSERT_EQ(detach.exit_code, 0) << detach.errors;
    const fs::path all = folder("all");
    // The name differs from the proposed one, which shows that the path chosen in the save dialog
    // decides where the file goes.
    const fs::path chosen = folder("one") / "chosen.jpg";

    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        EXPECT_EQ(d.windowTitle(), "PDF/A-3 Compliance Archive Inspector — archive.pdf");
        EXPECT_EQ(Access::banner(d)->text(),
                  "VERIFIED: All 12 embedded original(s) passed SHA-256 integrity check "
                  "(ISO 19005-3 PDF/A-3b)");
        EXPECT_TRUE(Access::banner(d)->styleSheet().contains("color: #10b981;"));
        QListWidget* list = Access::fileList(d);
        // A failed ASSERT leaves only this lambda. The checks that follow inspect() still run.
        ASSERT_EQ(list->count(), 12);
        // The first row is already selected on opening, which is why the preview and details below
        // are filled without a click.
        EXPECT_EQ(list->currentRow(), 0);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(list->item(i)->text(),
                      QStringLiteral("✓ %1\n    %2 • Source")
                          .arg(pageName(i + 1), Tessivo::formatByteSize(originals[i].size())));
            EXPECT_EQ(list->item(i)->foreground().color(), QColor("#34d399"));
        }
        EXPECT_FALSE(Access::preview(d)->pixmap().isNull());
        // The expected digest is computed here from the original bytes, so the label has to show a
        // real hash of the extracted data.
        EXPECT_EQ(Access::details(d)->text(),
                  QStringLiteral("File: page_001_original.jpg  |  MIME: image/jpeg  |  Role: "
                                 "/Source  |  Size: %1\nStatus: VERIFIED (SHA-256 Match)\n"
                                 "Computed SHA-256: %2")
                      .arg(Tessivo::formatByteSize(originals[0].size()), sha256Of(originals[0])));

        // Extracting everything uses two answers, the target folder and then the Ok that closes
        // the completion message.
        prompts.chooseFolder(qs(all));
        prompts.answer("Ok");
        d.extractAllAttachments();
        // Row 6 is page 7, hence originals[6] and the proposed name page_007_original.jpg further
        // down.
        list->setCurrentRow(6);
        prompts.chooseSaveFile(qs(chosen));
        d.extractSelectedAttachment();
    });

    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(prompts.asked().last().title, "Extraction Complete");
    EXPECT_EQ(prompts.asked().last().text,
              "Extracted 12 of 12 embedded original(s) to:\n" + qs(all));
    // Both folders must list the same files, so a missing, extra or differently named one fails
    // even before the bytes are compared.
    EXPECT_EQ(folder_listing(all), folder_listing(detached));
    for (int i = 0; i < 12; ++i) {
        const std::string name = pageName(i + 1).toStdString();
        EXPECT_EQ(read_file_bytes(all / name), originals[i]) << name;
        EXPECT_EQ(read_file_bytes(detached / name), originals[i]) << name;
    }
    EXPECT_EQ(read_file_bytes(chosen), originals[6]);
    ASSERT_EQ(prompts.saveDialogs().size(), 1);
    EXPECT_EQ(prompts.saveDialogs()[0].caption, "Extract Embedded Original");
    // The proposal combines the folder of the inspected PDF with the stored name.
    EXPECT_EQ(prompts.saveDialogs()[0].proposedPath,
              qs(pdf.parent_path() / "page_007_original.jpg"));
    // The message names the file as saved, not as stored in the archive.
    EXPECT_EQ(window().statusBar()->currentMessage(), "Extracted 'chosen.jpg'.");
}

// Byte edits of the same length on an exported archive, each turning the verdict.
TEST_F(ArchiveInspectorTest, VerdictsFollowTheDigestsAndTheDeclaredPart)
{
    const fs::path pdf = exportArchive(12);
    const std::string file = read_file_bytes(pdf);
    const std::string& fifth = originals[4];
    std::string alteredFifth = fifth;
    // Flips a single bit in the middle byte. The length stays the same, as edited() demands, while
    // the SHA-256 digest changes.
    alteredFifth[fifth.size() / 2] ^= 0x01;
    // The neutral banner takes its colour from the current theme, so it is looked up, whereas the
    // green and red ones are fixed values.
    const QString accent = Tessivo::themePalette(Tessivo::currentThemeId()).accent;

    // The edits search for raw bytes, so they depend on the originals, the digests and the part
    // declaration standing unencoded in the PDF. A mismatch gives the warning. A missing digest is
    // no failure but costs the verified verdict: with one of 12 removed, the banner counts 11
    // verified. Changing the part alters only the wording in brackets.
    const struct {
        const char* name;
        std::string file;
        QString banner;
        QString colour;
        QString marks;  // first letters of the rows, in order
    } cases[] = {
        {"one original altered", edited(file, fifth, alteredFifth),
         "INTEGRITY WARNING: 1 of 12 embedded original(s) failed SHA-256 verification!", "#dc2626",
         "✓✓✓✓✗✓✓✓✓✓✓✓"},
        {"not declared as part 3",
         edited(file, "<pdfaid:part>3</pdfaid:part>", "<pdfaid:part>2</pdfaid:part>"),
         "VERIFIED: All 12 embedded original(s) passed SHA-256 integrity check (PDF Embedded "
         "Archive)",
         "#10b981", "✓✓✓✓✓✓✓✓✓✓✓✓"},
        {"no digests", edited(file, "(SHA-256: ", "(SHA-XXX: "),
         "Found 12 embedded file(s) (0 verified with SHA-256)", accent, "••••••••••••"},
        {"first digest missing", edited(file, "(SHA-256: ", "(SHA-XXX: ", 1),
         "Found 12 embedded file(s) (11 verified with SHA-256)", accent, "•✓✓✓✓✓✓✓✓✓✓✓"},
    };
    for (const auto& c : cases) {
        const fs::path changed = folder("changed") / "changed.pdf";
        ASSERT_TRUE(write_file_bytes(changed, c.file));
        inspect(changed, [&](ArchiveInspectorDialog& d) {
            EXPECT_EQ(Access::banner(d)->text(), c.banner) << c.name;
            EXPECT_TRUE(Access::banner(d)->styleSheet().contains("color: " + c.colour + ";"))
                << c.name;
            QListWidget* list = Access::fileList(d);
            QString marks;
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* item = list->item(i);
                // Each row's text begins with its mark, so the collected string has one character
                // per row.
                marks += item->text().front();
                // foreground() returns a default brush when no colour was set. Reading the role
                // itself tells an uncoloured row from one that is explicitly black.
                const QVariant colour = item->data(Qt::ForegroundRole);
                if (marks.back() == QChar(u'•'))
                    EXPECT_FALSE(colour.isValid()) << c.name << " row " << i;
                else
                    EXPECT_EQ(item->foreground().color(),
                              QColor(marks.back() == QChar(u'✓') ? "#34d399" : "#f87171"))
                        << c.name << " row " << i;
            }
            EXPECT_EQ(marks, c.marks) << c.name;
            // The position in `marks` is also the row: the altered fifth original gives 4. Cases
            // without a mismatch give -1 and end here, which leaves the lambda but not the loop
            // over the cases.
            const int row = static_cast<int>(marks.indexOf(QChar(u'✗')));
            if (row < 0) return;
            d.showAttachmentDetails(row);
            const QString details = Access::details(d)->text();
            EXPECT_TRUE(details.contains("\nStatus: MISMATCH — FILE ALTERED\n")) << c.name;
            // The computed digest follows the altered bytes, while the expected one is still that
            // of the untouched original, as recorded in the archive.
            EXPECT_TRUE(details.endsWith("\nComputed SHA-256: " + sha256Of(alteredFifth) +
                                         "\nExpected SHA-256: " + sha256Of(fifth)))
                << details.toStdString();
        });
    }
}

TEST_F(ArchiveInspectorTest, HostileNamesShowLiterallyAndStayInTheChosenFolder)
{
    // The name holds markup, a slash and a %2, so it would come out changed if it were rendered as
    // rich text, used as a path or filled in again as a format string.
    const std::string hostile = R"(<b>x</b><img src="x.png">%2.txt)";
    const std::string html = R"(<h1>big</h1><img src="x.png">)";
    const fs::path pdf =
        writeArchive("hostile.pdf", {{hostile, "text/html", html},
                                     {"../../escape.txt", "text/plain", "escaped"},
                                     {"/abs/dup.jpg", "application/octet-stream", "first"},
                                     {"dup.jpg", "application/octet-stream", "second"},
                                     {"sub\\DUP.jpg", "application/octet-stream", "third"},
                                     {"folder/", "application/octet-stream", "no name part"},
                                     {"..", "application/octet-stream", "dots"}});
    const fs::path nest = folder("nest");
    // The target lies two levels below `nest`, so "../../escape.txt" taken literally would land in
    // `nest` itself, where the listing at the end would find it.
    const fs::path target = nest / "a" / "b";
    fs::create_directories(target);

    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        QListWidget* list = Access::fileList(d);
        ASSERT_EQ(list->count(), 7);
        // Sorted by the bytes of the stored names.
        EXPECT_EQ(list->item(3)->text().section('\n', 0, 0), "✓ " + qs(hostile));
        d.showAttachmentDetails(3);
        // With automatic detection a label would render such text as HTML. Plain text keeps the
        // tags visible as characters.
        for (QLabel* label : {Access::preview(d), Access::details(d)})
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(Access::preview(d)->text(), qs(html));
        // The stored %2 has to survive here, which fails if the values are inserted one after
        // another and the name is scanned for placeholders again.
        EXPECT_TRUE(Access::details(d)->text().startsWith(
            "File: " + qs(hostile) + "  |  MIME: text/html  |  Role: /Source  |  Size: " +
            Tessivo::formatByteSize(html.size()) + "\n"))
            << Access::details(d)->text().toStdString();

        // The proposal names the archive's own folder, whatever the stored name says.
        list->setCurrentRow(1);
        // An empty path stands for a cancelled dialog: the proposal is recorded but no file is
        // written.
        prompts.chooseSaveFile(QString());
        d.extractSelectedAttachment();
        prompts.chooseFolder(qs(target));
        prompts.answer("Ok");
        d.extractAllAttachments();
    });

    ASSERT_EQ(prompts.saveDialogs().size(), 1);
    EXPECT_EQ(prompts.saveDialogs()[0].proposedPath, qs(pdf.parent_path() / "escape.txt"));
    EXPECT_EQ(prompts.asked().last().text,
              "Extracted 7 of 7 embedded original(s) to:\n" + qs(target));
    // Only the part behind the last slash or backslash is kept, so the marked-up name starts after
    // the slash of its </b>. The three dup names collide without regard to case and are numbered
    // in list order. The fallbacks carry the position in the sorted list: ".." is first and gives
    // attachment_1.bin, "folder/" is sixth and gives attachment_6.bin.
    const std::map<std::string, std::string> expected = {
        {"a/b/attachment_1.bin", "dots"}, {"a/b/escape.txt", "escaped"},
        {"a/b/dup.jpg", "first"},         {R"(a/b/b><img src="x.png">%2.txt)", html},
        {"a/b/dup (2).jpg", "second"},    {"a/b/attachment_6.bin", "no name part"},
        {"a/b/DUP (3).jpg", "third"},
    };
    std::map<std::string, std::string> found;
    // Collects from `nest` instead of the target, so comparing the whole map also catches a file
    // written outside the chosen folder.
    for (const std::string& file : filesUnder(nest)) found[file] = read_file_bytes(nest / file);
    EXPECT_EQ(found, expected);
}

TEST_F(ArchiveInspectorTest, PreviewShowsPicturesTextOrABinaryNote)
{
    // Longer than the 8192 characters the preview shows, so the cut is visible.
    const std::string longText(10000, 'L');
    // The names are already in sorted order, so rows 0 to 3 match the entries as written here.
    const fs::path pdf =
        writeArchive("preview.pdf", {{"caps.txt", "Text/Plain", "hello"},
                                     {"long.txt", "text/plain", longText},
                                     {"photo.bin", "application/octet-stream",
                                      jpegBytes(drawTextPage(QSize(64, 48), "P", {8, 8, 48, 32}))},
                                     {"utf8.txt", "text/plain", "Grüße \xF0\x9F\x98\x80"}});
    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        QLabel* preview = Access::preview(d);
        // Row 0 is shown on opening. Its type is spelled "Text/Plain", which is not taken for
        // text, so the binary note appears although the content is readable.
        EXPECT_EQ(preview->text(),
                  "Binary attachment (Text/Plain, 5 B)\nClick 'Extract Selected...' to save.");
        EXPECT_TRUE(preview->pixmap().isNull());
        d.showAttachmentDetails(1);
        EXPECT_EQ(preview->text(), qs(longText.substr(0, 8192)));
        // The picture is 64 x 48, and a factor of 7.5 brings it to exactly 480 x 360 with its
        // proportions kept.
        d.showAttachmentDetails(2);
        EXPECT_TRUE(preview->text().isEmpty());
        // A picture whatever its type says, fitted into at least 480 x 360.
        EXPECT_EQ(preview->pixmap().size(), QSize(480, 360));
        // Coming from the picture row, the old pixmap must be gone and the multi-byte characters
        // must be decoded as UTF-8.
        d.showAttachmentDetails(3);
        EXPECT_TRUE(preview->pixmap().isNull());
        EXPECT_EQ(preview->text(), QString::fromUtf8("Grüße \xF0\x9F\x98\x80"));
        const QString details = Access::details(d)->text();
        // Valid rows are 0 to 3. The values just outside are ignored and leave the last details in
        // place.
        for (const int outside : {-1, 4}) {
            d.showAttachmentDetails(outside);
            EXPECT_EQ(Access::details(d)->text(), details);
        }
    });
}

TEST_F(ArchiveInspectorTest, FilesWithoutOriginalsAreRefused)
{
    // A valid PDF without attachments, which gets an informative message, unlike the two
    // unreadable files, which get a warning.
    const fs::path plain = writeArchive("plain.pdf", {});
    const fs::path text = folder("text") / "notes.pdf";
    ASSERT_TRUE(write_file_bytes(text, "These are notes, not a PDF document at all.\n"));
    const fs::path empty = folder("empty") / "empty.pdf";
    ASSERT_TRUE(write_file_bytes(empty, ""));
    const QString invalid = QStringLiteral(
        "The selected file is not a valid PDF document or exceeds the 256 MB inspection limit.");
    const struct {
        const char* name;
        fs::path file;
        QMessageBox::Icon icon;
        QString title;
        QString text;
    } cases[] = {
        {"not a PDF", text, QMessageBox::Warning, "Invalid PDF", invalid},
        {"empty file", empty, QMessageBox::Warning, "Invalid PDF", invalid},
        {"no embedded files", plain, QMessageBox::Information, "No Embedded Originals Found",
         "'plain.pdf' is a valid PDF, but it does not contain any embedded PDF/A-3 source "
         "attachments.\n\nTo embed unaltered originals for future reconciliation, select the "
         "'Compliance Archive (PDF/A-3)' profile or check 'Embed original unaltered scan "
         "inside PDF' in Export Studio."},
    };
    // Calls runCommand directly because no inspector may open here; inspect() would report its
    // absence as a failure.
    for (const auto& c : cases) {
        prompts.chooseFile(qs(c.file));
        prompts.answer("Ok");
        runCommand();
        ASSERT_FALSE(prompts.asked().isEmpty()) << c.name;
        EXPECT_EQ(prompts.asked().last().icon, c.icon) << c.name;
        EXPECT_EQ(prompts.asked().last().title, c.title) << c.name;
        EXPECT_EQ(prompts.asked().last().text, c.text) << c.name;
    }
    // Cancelling the file dialog ends the command without a word.
    const auto askedBefore = prompts.asked().size();
    prompts.chooseFile(QString());
    runCommand();
    // An unchanged count shows that no message box appeared.
    EXPECT_EQ(prompts.asked().size(), askedBefore);
}

TEST_F(ArchiveInspectorTest, WriteFailuresAreReportedAndNotCounted)
{
    const fs::path pdf = writeArchive(
        "three.pdf",
        {{"a.txt", "text/plain", "A"}, {"b.txt", "text/plain", "B"}, {"c.txt", "text/plain", "C"}});
    const fs::path target = folder("target");
    fs::create_directory(target / "b.txt");  // a folder where b.txt would go
    window().statusBar()->clearMessage();    // the active job profile's, from the start
    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        // The parent folders do not exist, so the write fails; the Ok queued next closes the error
        // message.
        prompts.chooseSaveFile(qs(folder("missing") / "no" / "such" / "a.txt"));
        prompts.answer("Ok");
        d.extractSelectedAttachment();
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_EQ(prompts.asked().last().icon, QMessageBox::Critical);
        EXPECT_EQ(prompts.asked().last().title, "Extract Failed");
        EXPECT_EQ(prompts.asked().last().text, "Could not write file to disk.");

        // The folder standing at b.txt blocks that one file. Extraction goes on with c.txt, and
        // the total reports 2 of 3.
        prompts.chooseFolder(qs(target));
        prompts.answer("Ok");
        d.extractAllAttachments();
    });
    // The bar was cleared before, so an empty one shows that the failed single extraction did not
    // announce success.
    EXPECT_TRUE(window().statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(prompts.asked().last().text,
              "Extracted 2 of 3 embedded original(s) to:\n" + qs(target));
    EXPECT_EQ(read_file_bytes(target / "a.txt"), "A");
    EXPECT_EQ(read_file_bytes(target / "c.txt"), "C");
    // The obstacle itself must survive and not be removed to make room for the file.
    EXPECT_TRUE(fs::is_directory(target / "b.txt"));
}

// Extraction keeps the outputs' rule: a read-only file is refused with the reason and kept,
// and a link in the chosen folder is replaced, never written through.
TEST_F(ArchiveInspectorTest, ExtractionRefusesAReadOnlyFileAndReplacesALink)
{
    const fs::path pdf = writeArchive("one.pdf", {{"a.txt", "text/plain", "A"}});
    const fs::path locked = folder("locked") / "a.txt";
    ASSERT_TRUE(write_file_bytes(locked, "earlier"));
    // Replacing a file by renaming needs write permission on its folder only, so the mode alone
    // would not stop it. The refusal has to come from a look at the file.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const fs::path victim = folder("victim") / "victim.txt";
    ASSERT_TRUE(write_file_bytes(victim, "victim"));
    const fs::path target = folder("linked");
    // The link has the name the attachment will get and points into another folder, so writing
    // through it would change victim.txt.
    fs::create_symlink(victim, target / "a.txt");
    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        prompts.chooseSaveFile(qs(locked));
        prompts.answer("Ok");
        d.extractSelectedAttachment();
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_EQ(prompts.asked().last().title, "Extract Failed");
        // The reason stands in the informative text, apart from the general failure message.
        EXPECT_EQ(prompts.asked().last().informativeText,
                  "cannot replace '" + qs(locked) + "': the file is read-only");

        prompts.chooseFolder(qs(target));
        prompts.answer("Ok");
        d.extractAllAttachments();
    });
    EXPECT_EQ(prompts.asked().last().text,
              "Extracted 1 of 1 embedded original(s) to:\n" + qs(target));
    EXPECT_EQ(read_file_bytes(locked), "earlier");
    // Together with the next two checks this shows that the link was replaced by a regular file
    // and its target left alone.
    EXPECT_EQ(read_file_bytes(victim), "victim");
    EXPECT_FALSE(fs::is_symlink(target / "a.txt"));
    EXPECT_EQ(read_file_bytes(target / "a.txt"), "A");
}

// Restores the automatic language however the test ends.
struct FrenchInterface {
    FrenchInterface() { Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::French); }
    // Also runs when a failed ASSERT returns early from the test, so French does not carry over
    // into later tests.
    ~FrenchInterface() { Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto); }
};

TEST_F(ArchiveInspectorTest, TheWindowIsTranslatedAndTheFilesTextsAreNot)
{
    // A name that is also an interface phrase.
    const fs::path pdf = writeArchive("phrase.pdf", {{"Close", "application/x-close", "bin"}});
    const FrenchInterface french;
    // If "Close" had no French text, finding it unchanged in the list would prove nothing.
    ASSERT_NE(Tessivo::translateUiText("Close"), "Close");
    inspect(pdf, [&](ArchiveInspectorDialog& d) {
        Tessivo::retranslateWidgetTree(&d);  // as when the window is shown
        const QString english[] = {
            "PDF/A-3 Compliance Archive Inspector — phrase.pdf",
            "VERIFIED: All 1 embedded original(s) passed SHA-256 integrity check (ISO 19005-3 "
            "PDF/A-3b)",
            "Binary attachment (application/x-close, 3 B)\nClick 'Extract Selected...' to save.",
        };
        const QString shown[] = {d.windowTitle(), Access::banner(d)->text(),
                                 Access::preview(d)->text()};
        // Both checks are needed: if a phrase had no translation, the comparison with
        // translateUiText alone could pass on English text.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(shown[i], english[i]);
            EXPECT_EQ(shown[i], Tessivo::translateUiText(english[i]));
        }
        EXPECT_EQ(Access::fileList(d)->item(0)->text().section('\n', 0, 0), "✓ Close");
        // The template is translated first and the values are filled in afterwards, so the name
        // "Close" stays as stored while the status, translated on its own, does not.
        EXPECT_EQ(Access::details(d)->text(),
                  Tessivo::translateUiText(
                      "File: %1  |  MIME: %2  |  Role: /%3  |  Size: %4\nStatus: %5\n"
                      "Computed SHA-256: %6")
                      .arg("Close", "application/x-close", "Source", "3 B",
                           Tessivo::translateUiText("VERIFIED (SHA-256 Match)"), sha256Of("bin")));
    });
}

// Both kinds of slash separate parts on every platform. The number is used only when the last part
// is empty, "." or "..": "a/.." with 3 gives attachment_3.bin, while ".profile" is an ordinary
// name.
TEST(ExtractionFileNames, LastNamePartOrANumberedFallback)
{
    const struct {
        const char* stored;
        int fallback;
        const char* expected;
    } cases[] = {
        {"scan.jpg", 1, "scan.jpg"},        {"a/b/c.jpg", 1, "c.jpg"},
        {"..\\..\\win.ini", 1, "win.ini"},  {"/etc/passwd", 1, "passwd"},
        {"folder/", 4, "attachment_4.bin"}, {"", 2, "attachment_2.bin"},
        {"a/..", 3, "attachment_3.bin"},    {".", 5, "attachment_5.bin"},
        {".profile", 1, ".profile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tessivo::extractionFileName(c.stored, c.fallback), c.expected) << c.stored;
}

TEST(ExtractionFileNames, RepeatedNamesAreNumberedAsTheWriterNumbersThem)
{
    // One object serves all the claims, and it remembers the names it gave out, so the order of
    // the rows matters. The second "scan.jpg" takes "scan (2).jpg"; a later claim of exactly that
    // name becomes "scan (2) (2).jpg". Case is ignored when comparing but kept in the result. The
    // number goes before the last dot, and a leading dot does not start an extension.
    Tessivo::ExtractionNames names;
    const char* const claims[][2] = {
        {"scan.jpg", "scan.jpg"},
        {"scan.jpg", "scan (2).jpg"},
        {"Scan.JPG", "Scan (3).JPG"},
        {"scan (2).jpg", "scan (2) (2).jpg"},
        {"notes", "notes"},
        {"notes", "notes (2)"},
        {".profile", ".profile"},
        {".profile", ".profile (2)"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"archive.tar.gz", "archive.tar (2).gz"},
    };
    for (const auto& claim : claims) EXPECT_EQ(names.claim(claim[0]), claim[1]) << claim[0];
}

}  // namespace
