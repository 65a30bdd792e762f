// The document summary on a real main window: the dialog's texts in every interface
// language, its scopes, the OCR it runs first, and the three files it writes.

#include "app/desktop/desktop_features.h"
#include "app/shell/translation/ui_language.h"
#include "tests/app/intake/qt_test_printers.h"
#include "tests/app/workspace/summary_fixture.h"
#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <future>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMetaObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBrowser>

namespace TessivoTest {
namespace {

using Tessivo::UiLanguage;
using testing::HasSubstr;
using testing::Not;

// The first line is what the dialog shows as its title, and INV-1001 is the fact the tests search
// for in the dialog and the JSON file.
const QString kInvoicePage = QStringLiteral(
    "INVOICE\nVendor: Acme Supplies\nInvoice Number: INV-1001\nInvoice Date: 2024-03-15\n"
    "Total: 150.00\nPayment of the full amount is due within thirty days of the invoice date.\n"
    "Late payments will incur a monthly service charge on the outstanding balance.");
// Holds no invoice number, so INV-1001 in a summary shows that the invoice page was read.
const QString kTermsPage = QStringLiteral(
    "All goods remain the property of Acme Supplies until the invoice is paid in full.\n"
    "Please contact billing@acme.example with any questions about this invoice.\n"
    "Returned items must be reported within fourteen days of delivery.\n"
    "Thank you for your continued business with our company this year.");

// The summary's progress window while it is shown, else null.
QProgressDialog* progressDialog()
{
    // The command doesn't hand out its progress window, so it is looked for among the
    // application's top-level widgets. A hidden one counts as absent.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(widget);
        if (progress && progress->isVisible()) return progress;
    }
    return nullptr;
}

// What one run of the dialog showed.
struct ShownSummary {
    QString windowTitle;
    QString title;
    QString stats;
    QStringList scopes;
    bool scopeEnabled = false;
    QStringList buttons;
    QString html;
    QString statusWhileOpen;
};

// Opens the summary dialog through the window's feature object and copies its texts while it is
// open, so that a test can check them after it has closed.
class DocumentSummary : public SummaryWindowTest {
protected:
    void TearDown() override
    {
        // The language is set through a free function and not on the window, so it is put back
        // here to keep one test's language out of the next.
        Tessivo::setConfiguredLanguage(UiLanguage::Auto);
        SummaryWindowTest::TearDown();
    }

    // Buttons are picked by position because their labels change with the language: 0 copies, 1
    // saves the text, 2 exports CSV, 3 exports JSON and 4 closes. The index must exist, as
    // QList::at does no recovery.
    static QPushButton* button(QDialog& dialog, int index)
    {
        return dialog.findChildren<QPushButton*>().at(index);
    }

    // Runs the summary; `act` then works on the open dialog before it closes.
    ShownSummary summarize(const std::function<void(QDialog&)>& act = {})
    {
        ShownSummary shown;
        // Installed before the command starts, so it is ready when the dialog opens. It refers to
        // the locals `shown` and `act`, so it has to run before this method returns.
        prompts.handleDialog([&](QDialog& dialog) {
            // Taken before `act`, because the file buttons replace the status text.
            shown.statusWhileOpen = status();
            // Runs before the texts below are read, so a scope switched here shows up in the
            // title, stats and html that are returned.
            if (act) act(dialog);
            shown.windowTitle = dialog.windowTitle();
            // The labels have no lookup name here, so they go by child order: title first, stats
            // second.
            const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
            shown.title = labels.at(0)->text();
            shown.stats = labels.at(1)->text();
            auto* scope = dialog.findChild<QComboBox*>();
            for (int i = 0; i < scope->count(); ++i) shown.scopes.append(scope->itemText(i));
            shown.scopeEnabled = scope->isEnabled();
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                shown.buttons.append(b->text());
            shown.html = dialog.findChild<QTextBrowser*>()->toHtml();
            // Ends the dialog with a result directly, so no test has to click Close.
            return int(QDialog::Accepted);
        });
        window->features().summary->summarize();
        // Part of the command can run as a task of the window; it is finished here so that `shown`
        // is filled before it is returned.
        Access::finishLongTask(*window);
        return shown;
    }
};

// One language's expected texts for the same two-page batch.
struct LanguageRow {
    const char* name;
    UiLanguage language;
    QString windowTitle;
    QString stats;
    // The first entry of the scope box, with the page count in brackets.
    QString allPages;
    QString keyFacts;
    QStringList buttons;
    QString ready;
    QString summaryStart;  // the plain-text summary's first line
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const LanguageRow& row, std::ostream* out)
{
    *out << row.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class SummaryLanguage : public DocumentSummary, public testing::WithParamInterface<LanguageRow> {};

TEST_P(SummaryLanguage, DialogTextsAndTheSummaryFollowTheInterfaceLanguage)
{
    const LanguageRow& row = GetParam();
    // Set before the dialog is opened, since its texts are checked as they stand while it is open.
    Tessivo::setConfiguredLanguage(row.language);
    addRecognisedPages({kInvoicePage, kTermsPage});

    // Button 0 puts the plain-text summary on the clipboard, which is read further down.
    const ShownSummary shown = summarize([](QDialog& dialog) { button(dialog, 0)->click(); });

    EXPECT_EQ(shown.windowTitle, row.windowTitle);
    // The same in each language, because it comes from the page text and not from the interface.
    EXPECT_EQ(shown.title, QStringLiteral("INVOICE"));
    EXPECT_EQ(shown.stats, row.stats);
    // Stops the test here if the count is wrong, so the index below stays in range.
    ASSERT_EQ(shown.scopes.size(), 2);
    EXPECT_EQ(shown.scopes[0], row.allPages);
    EXPECT_EQ(shown.buttons, row.buttons);
    EXPECT_THAT(shown.html.toStdString(), HasSubstr(row.keyFacts.toStdString()));
    EXPECT_THAT(shown.html.toStdString(), HasSubstr("INV-1001"));
    // With two pages, highlights carry the number of the page they came from.
    EXPECT_THAT(shown.html.toStdString(), HasSubstr("[P.2]"));
    // Section 0 to 0, split at line breaks, is the first line alone.
    EXPECT_EQ(QApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0), row.summaryStart);
    EXPECT_EQ(shown.statusWhileOpen, row.ready);
}

// In the order of the button indexes: \"Copy Summary\" is 0 and \"Close\" is 4.
const QStringList kEnglishButtons = {"Copy Summary", "Save Summary (.txt)...", "Export CSV...",
                                     "Export JSON...", "Close"};

// Vietnamese has its own word for the last button, while the French, German, Spanish, Japanese and
// Chinese rows expect the English \"Close\". Each row's name becomes part of the test's name, so
// it must be unique and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryLanguage, SummaryLanguage,
    testing::Values(
        LanguageRow{"English", UiLanguage::English, "Offline Document Summary & Key Facts",
                    "Invoice  •  2 Pages  •  Document Summary", "All Pages in Batch (2)",
                    "Key Facts", kEnglishButtons, "Offline document summary ready.",
                    "OFFLINE DOCUMENT SUMMARY"},
        LanguageRow{
            "Vietnamese",
            UiLanguage::Vietnamese,
            "Tóm tắt tài liệu ngoại tuyến & thông tin chính",
            "Hóa đơn (Invoice)  •  2 trang  •  Tóm tắt tài liệu",
            "Tất cả trang trong bộ (2)",
            "Thông tin chính",
            {"Sao chép tóm tắt", "Lưu tóm tắt (.txt)...", "Xuất CSV...", "Xuất JSON...", "Đóng"},
            "Đã tạo tóm tắt tài liệu ngoại tuyến.",
            "TÓM TẮT TÀI LIỆU (NGOẠI TUYẾN)"},
        LanguageRow{"French",
                    UiLanguage::French,
                    "Résumé hors ligne du document & faits clés",
                    "Facture  •  2 page(s)  •  Résumé du document",
                    "Toutes les pages du lot (2)",
                    "Faits clés",
                    {"Copier le résumé", "Enregistrer le résumé (.txt)...", "Exporter en CSV...",
                     "Exporter en JSON...", "Close"},
                    "Résumé hors ligne du document prêt.",
                    "RÉSUMÉ DE DOCUMENT (HORS LIGNE)"},
        LanguageRow{"German",
                    UiLanguage::German,
                    "Offline-Dokumentzusammenfassung & Kernfakten",
                    "Rechnung  •  2 Seite(n)  •  Dokumentzusammenfassung",
                    "Alle Seiten im Stapel (2)",
                    "Kernfakten",
                    {"Zusammenfassung kopieren", "Zusammenfassung speichern (.txt)...",
                     "CSV exportieren...", "JSON exportieren...", "Close"},
                    "Offline-Dokumentzusammenfassung bereit.",
                    "OFFLINE-DOKUMENTZUSAMMENFASSUNG"},
        LanguageRow{"Spanish",
                    UiLanguage::Spanish,
                    "Resumen del documento sin conexión & datos clave",
                    "Factura  •  2 página(s)  •  Resumen del documento",
                    "Todas las páginas del lote (2)",
                    "Datos clave",
                    {"Copiar resumen", "Guardar resumen (.txt)...", "Exportar CSV...",
                     "Exportar JSON...", "Close"},
                    "Resumen del documento sin conexión listo.",
                    "RESUMEN DE DOCUMENTO (SIN CONEXIÓN)"},
        LanguageRow{"Japanese",
                    UiLanguage::Japanese,
                    "オフラインの文書要約 & 要点",
                    "請求書  •  2 ページ  •  文書の要約",
                    "バッチ内の全ページ (2)",
                    "要点",
                    {"要約をコピー", "要約を保存 (.txt)...", "CSV をエクスポート...",
                     "JSON をエクスポート...", "Close"},
                    "オフラインの文書要約ができました。",
                    "オフライン文書要約"},
        LanguageRow{"Chinese",
                    UiLanguage::Chinese,
                    "离线文档摘要 & 关键信息",
                    "发票  •  2 页  •  文档摘要",
                    "批次中所有页面 (2)",
                    "关键信息",
                    {"复制摘要", "保存摘要 (.txt)...", "导出 CSV...", "导出 JSON...", "Close"},
                    "离线文档摘要已就绪。",
                    "离线文档摘要"}),
    [](const testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

TEST_F(DocumentSummary, OnePageShowsOnlyItsOwnScopeAndNoPageNumbers)
{
    addRecognisedPages({kInvoicePage});
    const ShownSummary shown = summarize();
    EXPECT_EQ(shown.scopes, QStringList{"Current Page (1)"});
    // With a single entry there is nothing to choose, so the box is disabled.
    EXPECT_FALSE(shown.scopeEnabled);
    // The English text keeps the plural form for a count of one.
    EXPECT_EQ(shown.stats, QStringLiteral("Invoice  •  1 Pages  •  Document Summary"));
    EXPECT_THAT(shown.html.toStdString(), HasSubstr("INV-1001"));
    EXPECT_THAT(shown.html.toStdString(), Not(HasSubstr("P.1")));
}

TEST_F(DocumentSummary, SwitchingToTheCurrentPageRebuildsFromThatPageAlone)
{
    addRecognisedPages({kInvoicePage, kTermsPage});
    // Index 1 is the second page, which the scope box names as \"Current Page (2)\".
    Access::batch(*window).setCurrentIndex(1);
    // The switch happens inside the open dialog, and `summarize` reads the texts afterwards, so
    // these are the rebuilt ones.
    const ShownSummary shown =
        summarize([](QDialog& dialog) { dialog.findChild<QComboBox*>()->setCurrentIndex(1); });
    EXPECT_EQ(shown.scopes[1], QStringLiteral("Current Page (2)"));
    EXPECT_THAT(shown.stats.toStdString(), HasSubstr("1 Pages"));
    // The invoice number stands on the first page alone, so its absence shows that page was left
    // out. A single page also needs no page numbers.
    EXPECT_THAT(shown.html.toStdString(), Not(HasSubstr("INV-1001")));
    EXPECT_THAT(shown.html.toStdString(), Not(HasSubstr("[P.")));
}

TEST_F(DocumentSummary, TooLittleTextSaysSo)
{
    // The page counts as recognised but its text is empty, so the summary has nothing to work
    // with.
    addRecognisedPages({QString()});
    const ShownSummary shown = summarize();
    EXPECT_THAT(shown.html.toStdString(),
                HasSubstr("Not enough readable OCR text was found to extract highlights."));
    EXPECT_THAT(shown.html.toStdString(), Not(HasSubstr("Key Facts")));
}

TEST_F(DocumentSummary, OnePageWithoutOcrIsRecognisedWithAStatusAndNoProgressDialog)
{
    addRecognisedPages({kInvoicePage, QString(), kTermsPage});
    // Leaves one gap between two recognised pages; a single engine call then shows that their text
    // was reused.
    records()[1].ocrValid = false;
    engineText = QStringLiteral("Reference INV-2002 page text");
    bool progressShown = false;
    QString statusDuringOcr;
    // The recognizer keeps references to this test's locals, so the task must be finished before
    // the test returns.
    Tessivo::installPageRecognizer(
        [&](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
            ++engineCalls;
            // Looked at on the GUI thread while the command waits for this page.
            QMetaObject::invokeMethod(qApp, [&] {
                progressShown = progressDialog() != nullptr;
                statusDuringOcr = status();
            });
            Tessivo::OcrPageResult result;
            result.ok = true;
            result.text = engineText;
            return result;
        });
    // The dialog still follows the OCR, so it needs an answer even though its texts are not
    // checked here.
    prompts.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
    window->features().summary->summarize();
    Access::finishLongTask(*window);
    EXPECT_EQ(engineCalls, 1);
    EXPECT_FALSE(progressShown);
    // Also shows that the look on the GUI thread took place: this string starts empty, whereas
    // `progressShown` would be false without it.
    EXPECT_EQ(statusDuringOcr, QStringLiteral("Running offline OCR for document summary..."));
    EXPECT_TRUE(records()[1].ocrValid);
    // The recognised text is stored on the page's record, not just used for the summary.
    EXPECT_EQ(records()[1].ocrText, engineText);
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(DocumentSummary, CancellingTheOcrKeepsWhatWasRecognisedAndShowsNoDialog)
{
    addRecognisedPages({QString(), QString(), QString()});
    // Three pages to read, so the command shows its progress window, unlike the case of one page.
    for (Tessivo::BatchPage& page : records()) page.ocrValid = false;
    // The engine cancels the progress window while it reads the first page, and returns
    // only once that happened, so the command is still waiting for that page.
    QString progressTitle, progressLabel;
    // Lets the engine wait until the GUI thread has dealt with the progress window.
    std::promise<void> cancelled;
    Tessivo::installPageRecognizer(
        [&](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
            // Limits this to the first call, because setting a promise twice throws
            // std::future_error.
            if (engineCalls++ == 0) {
                // Called from another thread, this queues the lambda for the GUI thread, where
                // widgets must be used.
                QMetaObject::invokeMethod(qApp, [&] {
                    if (QProgressDialog* progress = progressDialog()) {
                        progressTitle = progress->windowTitle();
                        progressLabel = progress->labelText();
                        progress->cancel();
                    }
                    // Outside the `if`, so the engine is released even when no progress window is
                    // found; otherwise the wait below would never end.
                    cancelled.set_value();
                });
                cancelled.get_future().wait();
            }
            Tessivo::OcrPageResult result;
            result.ok = true;
            result.text = QStringLiteral("first");
            return result;
        });
    // No dialog answer is queued, since a cancelled run must stop before the summary opens.
    window->features().summary->summarize();
    Access::finishLongTask(*window);
    EXPECT_EQ(progressTitle, QStringLiteral("Document Summary"));
    EXPECT_EQ(progressLabel, QStringLiteral("Page 1 of 3"));
    // The cancel arrives during page 1, so pages 2 and 3 are never sent to the engine.
    EXPECT_EQ(engineCalls, 1);
    // The page being read at the moment of the cancel is finished and keeps its result; the next
    // one stays unrecognised.
    EXPECT_TRUE(records()[0].ocrValid);
    EXPECT_FALSE(records()[1].ocrValid);
    EXPECT_EQ(status(), QStringLiteral("Document summary canceled."));
    EXPECT_FALSE(Access::busy(*window));
}

TEST_F(DocumentSummary, AnEmptyBatchOnlyAsksForPages)
{
    // Answers the message box that appears in place of the summary dialog.
    prompts.answer(QStringLiteral("Ok"));
    window->features().summary->summarize();
    Access::finishLongTask(*window);
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Document Summary"));
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Open or scan a document page first."));
}

// The three file buttons: proposed names, captions, and the bytes written.
TEST_F(DocumentSummary, FileButtonsWriteTheSummaryAndTheFields)
{
    addRecognisedPages({kInvoicePage, kTermsPage});
    const std::filesystem::path folder = make_temp_dir("summary");
    const QString base = QString::fromStdString(folder.string()) + QStringLiteral("/out");
    // The three paths are queued in the order of the clicks below: text, CSV, JSON.
    prompts.chooseSaveFile(base + QStringLiteral(".txt"));
    prompts.chooseSaveFile(base + QStringLiteral(".csv"));
    prompts.chooseSaveFile(base + QStringLiteral(".json"));
    QString summaryText;
    QStringList statuses;
    // Copying comes first, so that the saved text file can be compared with the clipboard.
    summarize([&](QDialog& dialog) {
        button(dialog, 0)->click();
        summaryText = QApplication::clipboard()->text();
        for (int i = 1; i <= 3; ++i) {
            // The status is read after each click, because the next save overwrites it. A
            // successful save shows the file name without its folder.
            button(dialog, i)->click();
            statuses.append(status());
        }
    });

    EXPECT_EQ(statuses, (QStringList{"out.txt", "out.csv", "out.json"}));
    const QList<ScriptedPrompts::SaveDialog>& dialogs = prompts.saveDialogs();
    ASSERT_EQ(dialogs.size(), 3);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Save Document Summary"));
    // The proposed name is the document's name plus a suffix: `_summary` for the text and
    // `_fields` for both exports.
    EXPECT_EQ(dialogs[0].proposedPath, QStringLiteral("invoice_Cleaned_summary.txt"));
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Text Files (*.txt);;All Files (*)"));
    EXPECT_EQ(dialogs[1].caption, QStringLiteral("Export Structured CSV"));
    EXPECT_EQ(dialogs[1].proposedPath, QStringLiteral("invoice_Cleaned_fields.csv"));
    EXPECT_EQ(dialogs[2].caption, QStringLiteral("Export Structured JSON"));
    EXPECT_EQ(dialogs[2].proposedPath, QStringLiteral("invoice_Cleaned_fields.json"));

    // Equal byte for byte, so the text file is the copied summary in UTF-8 with no byte order mark
    // or changed line ends.
    EXPECT_EQ(read_file_bytes(folder / "out.txt"), summaryText.toStdString());
    const std::string csv = read_file_bytes(folder / "out.csv");
    // The CSV opens with the three bytes of the UTF-8 byte order mark, by which spreadsheet
    // programs can tell the encoding.
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    // The leading line break places this after the header line and fixes CRLF as the line end. The
    // row starts with document name, type and vendor.
    EXPECT_THAT(csv, HasSubstr("\r\ninvoice_Cleaned,Invoice,Acme Supplies,"));
    EXPECT_THAT(read_file_bytes(folder / "out.json"),
                HasSubstr("\"invoice_number\": \"INV-1001\""));
    // Written through temporary files: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              3);
}

// The files keep the outputs' rule: a read-only file is refused with the reason and kept,
// and a link is replaced, never written through.
TEST_F(DocumentSummary, AReadOnlyFileIsRefusedAndALinkReplaced)
{
    addRecognisedPages({kInvoicePage});
    const std::filesystem::path folder = make_temp_dir("guarded");
    const std::filesystem::path locked = folder / "locked.json";
    const std::filesystem::path link = folder / "link.json";
    // Kept in a separate folder, so that a write through the link would show up there.
    const std::filesystem::path victim = make_temp_dir("victim") / "victim.json";
    ASSERT_TRUE(write_file_bytes(locked, "earlier"));
    // Mode 0444 takes away write permission for the owner, group and others.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_TRUE(write_file_bytes(victim, "victim"));
    std::filesystem::create_symlink(victim, link);
    // The queue follows the two clicks: the locked path, the Ok for its warning, then the link,
    // which should raise no warning.
    prompts.chooseSaveFile(QString::fromStdString(locked.string()));
    prompts.answer(QStringLiteral("Ok"));
    prompts.chooseSaveFile(QString::fromStdString(link.string()));
    // Both clicks export JSON; the second also shows that the dialog can still save after a
    // refusal.
    summarize([&](QDialog& dialog) {
        button(dialog, 3)->click();
        button(dialog, 3)->click();
    });

    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("Cannot write file: ") + QString::fromStdString(locked.string()));
    EXPECT_EQ(
        prompts.asked()[0].informativeText,
        QString::fromStdString("cannot replace '" + locked.string() + "': the file is read-only"));
    EXPECT_EQ(read_file_bytes(locked), "earlier");
    EXPECT_EQ(read_file_bytes(victim), "victim");
    // The link's name now belongs to a regular file with the new content, while the old target
    // keeps its bytes.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_THAT(read_file_bytes(link), HasSubstr("\"invoice_number\""));
}

// A path that can't be written, tried with each of the three file buttons.
struct UnwritableRow {
    const char* name;
    const char* relativePath;  // under the test's folder
};

void PrintTo(const UnwritableRow& row, std::ostream* out)
{
    *out << row.name;
}

// Takes its rows the same way as `SummaryLanguage`, on top of the shared dialog helpers.
class UnwritableSummaryFile : public DocumentSummary,
                              public testing::WithParamInterface<UnwritableRow> {};

TEST_P(UnwritableSummaryFile, IsReportedAndWritesNothing)
{
    addRecognisedPages({kInvoicePage});
    const std::filesystem::path folder = make_temp_dir("unwritable");
    // An existing folder, whose path one of the rows offers as the file to write.
    std::filesystem::create_directory(folder / "taken");
    const QString path = QString::fromStdString((folder / GetParam().relativePath).string());
    // Each button uses up one chosen path and one Ok for the warning, so three pairs are queued.
    for (int i = 0; i < 3; ++i) {
        prompts.chooseSaveFile(path);
        prompts.answer(QStringLiteral("Ok"));
    }
    QStringList statuses;
    summarize([&](QDialog& dialog) {
        for (int i = 1; i <= 3; ++i) {
            // Clears the message left by the dialog's opening, so an empty status afterwards means
            // the failed save reported nothing there.
            window->statusBar()->clearMessage();
            button(dialog, i)->click();
            statuses.append(status());
        }
    });

    EXPECT_EQ(statuses, (QStringList{QString(), QString(), QString()}));
    ASSERT_EQ(prompts.asked().size(), 3);
    // Each warning carries the caption of the save dialog that led to it, in button order.
    const QStringList captions = {"Save Document Summary", "Export Structured CSV",
                                  "Export Structured JSON"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prompts.asked()[i].title, captions[i]);
        EXPECT_EQ(prompts.asked()[i].icon, QMessageBox::Warning);
        EXPECT_EQ(prompts.asked()[i].text, QStringLiteral("Cannot write file: ") + path);
        // The reason differs between the two rows, so it is only required to be present.
        EXPECT_FALSE(prompts.asked()[i].informativeText.isEmpty());
    }
    // The failed saves must neither replace the existing folder nor create the missing one.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// The first row's parent folder doesn't exist; the second row's path is itself a folder.
INSTANTIATE_TEST_SUITE_P(Paths, UnwritableSummaryFile,
                         testing::Values(UnwritableRow{"FolderMissing", "missing/summary.txt"},
                                         UnwritableRow{"PathIsAFolder", "taken"}),
                         [](const testing::TestParamInfo<UnwritableRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace TessivoTest
