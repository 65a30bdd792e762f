// The update check against a loopback server: the verdict for each kind of manifest, and
// every way the check can fail.

#include "app/shell/translation/ui_language.h"
#include "app/tools/downloads/download_table.h"
#include "app/tools/update_check/update_check_dialog.h"
#include "tests/app/tools/downloads/loopback_http_server.h"
#include "tests/app/tools/update_check/update_check_dialog_test_access.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using Tessivo::UpdateCheckDialog;
using Access = Tessivo::UpdateCheckDialogTestAccess;

namespace TessivoTest {
namespace {

// Points the download table at a loopback server, builds an update dialog for version 7.9.0 and
// waits until the test access reports an answer, then compares the texts and offered buttons. The
// dialog asks for /downloads/latest.json under the base address of the table. The table override
// is shared state outside the dialog, so the tests set it before they build the dialog and the
// fixture resets it afterwards. The last test takes the longer way through the Help menu of a main
// window, where the dialog opens inside the menu command and is answered by a prompt handler.
const char* const kNewer =
    "<span style='color:#059669; font-weight:600;'>A newer version of "
    "Tessivo® Razizizode is available.</span>";
const char* const kLatest =
    "<span style='color:#2563eb; font-weight:600;'>You are running the latest version.</span>";
// This one status stands for a 404, a refused connection and a time-out alike. What tells them
// apart is the details line below it.
const char* const kUnreachable = "Unable to check for updates (offline or network blocked).";

class UpdateCheckTest : public DesktopTest {
protected:
    // The servers are locals of the test bodies, so an address left in the table after a test
    // would name a server that no longer exists.
    void TearDown() override { Tessivo::setDownloadTableOverride({}); }
};

// Gives each row its own server and dialog. A newer version offers the page in each such row, but
// the installer needs a setupFile that is a plain file name: "../x" and "sub\x.exe" lose the
// installer and keep the page. An equal or older version offers neither, even when it names a
// setup file.
TEST_F(UpdateCheckTest, VerdictFollowsTheManifest)
{
    struct Row {
        const char* name;
        HttpAnswer answer;
        const char* status;
        const char* details;  // expected details text; nullptr: hidden
        bool installer;
        bool page;
    };
    // The fourth flag is off for an answer that completes; the stalled and cancelled checks
    // further down turn it on.
    const auto json = [](const char* body) { return HttpAnswer{200, body, true, false, {}}; };
    // Versions compare segment by segment as numbers: 7.10.0 beats 7.9.0 because 10 > 9, although
    // as text "7.10.0" sorts before "7.9.0". Blanks around " 7.9.0 " are dropped before comparing.
    // A numeric size of 85 prints as 85.00 MB, while the string "85" gives no size line. Manifest
    // text goes into HTML, so "9<b>" has to appear as 9&lt;b&gt; and the digest is escaped
    // likewise.
    const Row rows[] = {
        {"numeric segments", json(R"({"version":"7.10.0","setupFile":"Tessivo-7.10.0.exe"})"),
         kNewer, "<b>Latest Release:</b> v7.10.0", true, true},
        {"equal", json(R"({"version":" 7.9.0 ","released":"2026-01-02"})"), kLatest,
         "<b>Latest Release:</b> v7.9.0<br/><b>Release Date:</b> 2026-01-02", false, false},
        {"older", json(R"({"version":"7.8.9","setupFile":"old.exe"})"), kLatest,
         "<b>Latest Release:</b> v7.8.9", false, false},
        {"installer climbing out", json(R"({"version":"8.0","setupFile":"../x"})"), kNewer,
         "<b>Latest Release:</b> v8.0", false, true},
        {"installer in a sub-folder", json(R"({"version":"8.0","setupFile":"sub\\x.exe"})"), kNewer,
         "<b>Latest Release:</b> v8.0", false, true},
        {"size and digest", json(R"({"version":"8.0","setupSizeMB":85,"setupSha256":"<ab>"})"),
         kNewer,
         "<b>Latest Release:</b> v8.0<br/><b>Installer Size:</b> 85.00 MB<br/>"
         "<b>SHA-256:</b> <code>&lt;ab&gt;</code>",
         false, true},
        {"size as a string", json(R"({"version":"8.0","setupSizeMB":"85"})"), kNewer,
         "<b>Latest Release:</b> v8.0", false, true},
        {"escaped version", json(R"({"version":"9<b>"})"), kNewer,
         "<b>Latest Release:</b> v9&lt;b&gt;", false, true},
        {"not JSON", json("<html>maintenance</html>"), "Update manifest could not be parsed.",
         nullptr, false, false},
        {"not an object", json("[\"7.10.0\"]"), "Update manifest could not be parsed.", nullptr,
         false, false},
        {"no version", json(R"({"released":"2026-01-02"})"),
         "Update manifest is missing version information.", nullptr, false, false},
        {"version of another type", json(R"({"version":8})"),
         "Update manifest is missing version information.", nullptr, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackHttpServer server;
        // The route and the table must both be ready before the dialog is built, because building
        // it is all the test does to start the check.
        server.answer("/downloads/latest.json", row.answer);
        Tessivo::setDownloadTableOverride({server.base(), {}, 0});
        UpdateCheckDialog dialog("7.9.0");
        // Read before the test pumps any events, so the answer has not yet replaced the line that
        // names the address being asked.
        EXPECT_EQ(Access::status(dialog),
                  "Checking " + server.base() + "/downloads/latest.json...");
        pumpUntil([&] { return Access::answered(dialog); });

        EXPECT_EQ(Access::status(dialog).toStdString(), row.status);
        // A std::string must not be compared with a null pointer, so a row without details is
        // compared with the empty string.
        EXPECT_EQ(Access::details(dialog).toStdString(), row.details ? row.details : "");
        EXPECT_EQ(Access::installerOffered(dialog), row.installer);
        EXPECT_EQ(Access::pageOffered(dialog), row.page);
        EXPECT_EQ(Access::closeText(dialog), "Close");
        // Comparing the whole list also catches a second request, such as a repeat or a fetch of
        // the setup file.
        EXPECT_EQ(server.requests(), QStringList({"/downloads/latest.json"}));
    }
}

// A transfer that fails offers neither the installer nor the page, and its cause goes into the
// details line.
TEST_F(UpdateCheckTest, FailuresSayTheSiteCouldNotBeReached)
{
    struct Row {
        const char* name;
        // When set, the dialog gets an address that refuses connections, and the answer registered
        // with the server plays no part.
        bool refused;
        HttpAnswer answer;
        int timeoutMs;
        const char* details;  // part of the grey details line
    };
    // The first two rows look just for the grey colour, so they do not depend on how the network
    // error is worded. The stalled row sets 200 ms, which the details show as 0.2 seconds. Its
    // body is a valid manifest for 8.0, so a verdict drawn from the unfinished transfer would show
    // as a wrong status.
    const Row rows[] = {
        {"not found", false, {404, "missing", true, false, {}}, 0, "color:#64748b;"},
        {"connection refused", true, {}, 0, "color:#64748b;"},
        // The transfer time-out used to leave "Checking ..." on screen.
        {"stalled",
         false,
         {200, R"({"version":"8.0"})", true, true, {}},
         200,
         "No answer within 0.2 seconds."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackHttpServer server;
        server.answer("/downloads/latest.json", row.answer);
        Tessivo::setDownloadTableOverride(
            {row.refused ? refusingBase() : server.base(), {}, row.timeoutMs});
        UpdateCheckDialog dialog("7.9.0");
        pumpUntil([&] { return Access::answered(dialog); });
        EXPECT_EQ(Access::status(dialog), kUnreachable);
        EXPECT_TRUE(Access::details(dialog).contains(row.details))
            << Access::details(dialog).toStdString();
        EXPECT_FALSE(Access::installerOffered(dialog));
        EXPECT_FALSE(Access::pageOffered(dialog));
    }
}

// Cancelling during a transfer closes the dialog as rejected and must not be reported as an
// unreachable site.
TEST_F(UpdateCheckTest, CancelLeavesTheCheckingLineAndCloses)
{
    LoopbackHttpServer server;
    server.answer("/downloads/latest.json", {200, R"({"version":"8.0"})", true, true, {}});
    Tessivo::setDownloadTableOverride({server.base(), {}, 0});
    UpdateCheckDialog dialog("7.9.0");
    // Waits for the request and not for an answer: the answer stalls, and the cancel has to meet a
    // transfer that is under way.
    pumpUntil([&] { return !server.requests().isEmpty(); });
    Access::clickCancel(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The abort ends the transfer with an error too. If that error were handled like the others,
    // this line would hold the unreachable text and the details would be filled.
    EXPECT_TRUE(Access::status(dialog).startsWith("Checking "));
    EXPECT_EQ(Access::details(dialog), QString());
}

// The verdict arrives after the dialog was translated on showing: its texts are translated
// as they are set, here into Spanish; the HTML around them and the version stay.
TEST_F(UpdateCheckTest, VerdictIsShownInTheInterfaceLanguage)
{
    struct Row {
        const char* name;
        bool refused;
        const char* body;
        QString status;
        QString details;  // the start of the details; empty: hidden or not compared
    };
    // Between them the rows reach each status text: newer, latest, unreadable, without version and
    // unreachable. The first row also covers the three labels of the details, while the date and
    // the size keep their form.
    const Row rows[] = {
        {"newer", false, R"({"version":"8.0","released":"2026-01-02","setupSizeMB":85})",
         "<span style='color:#059669; font-weight:600;'>Hay una versión más reciente de "
         "Tessivo® Razizizode disponible.</span>",
         "<b>Última versión:</b> v8.0<br/><b>Fecha de publicación:</b> 2026-01-02<br/>"
         "<b>Tamaño del instalador:</b> 85.00 MB"},
        {"latest", false, R"({"version":"7.9.0"})",
         "<span style='color:#2563eb; font-weight:600;'>Está usando la versión más "
         "reciente.</span>",
         "<b>Última versión:</b> v7.9.0"},
        {"not JSON", false, "maintenance", "No se pudo analizar el manifiesto de actualización.",
         ""},
        {"no version", false, R"({"released":"2026-01-02"})",
         "Al manifiesto de actualización le falta la información de versión.", ""},
        {"unreachable", true, "",
         "No se pudo buscar actualizaciones (sin conexión o red bloqueada).", ""},
    };
    // Set before the dialogs are built and shown, so that both the first line and the later
    // verdict come out in Spanish.
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Spanish);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoopbackHttpServer server;
        server.answer("/downloads/latest.json", {200, row.body, true, false, {}});
        // Kept in a variable because the table and the expected first line need the same address.
        const QString base = row.refused ? refusingBase() : server.base();
        Tessivo::setDownloadTableOverride({base, {}, 0});
        UpdateCheckDialog dialog("7.9.0");
        // Showing is what translates the texts set by the constructor. Without it the next check
        // would still find the English "Checking".
        dialog.show();
        EXPECT_EQ(Access::status(dialog), "Comprobando " + base + "/downloads/latest.json...");
        pumpUntil([&] { return Access::answered(dialog); });
        EXPECT_EQ(Access::status(dialog), row.status);
        // Compares as many characters as the row gives. For an empty row left(0) is empty as well,
        // so the check passes whatever the details hold.
        EXPECT_EQ(Access::details(dialog).left(row.details.size()), row.details);
        EXPECT_EQ(Access::closeText(dialog), "Cerrar");
    }
    // The language outlives the test and would turn the English texts expected elsewhere into
    // Spanish. The loop uses EXPECT and no ASSERT, so a failed row still gets here.
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto);
}

// Runs both Help entries as a user would. The menu commands open their dialogs inside trigger(),
// so each reply has to be prepared before its trigger.
TEST_F(UpdateCheckTest, HelpEntriesOfTheWindowRunThroughThePrompts)
{
    // The window is given no version of its own. The manifest also says 7.9.0, so the "latest"
    // verdict shows that the check compares with this value, and the About text has to contain it
    // too.
    QCoreApplication::setApplicationVersion("7.9.0");
    LoopbackHttpServer server;
    server.answer("/downloads/latest.json", {200, R"({"version":"7.9.0"})", true, false, {}});
    Tessivo::setDownloadTableOverride({server.base(), {}, 0});
    Tessivo::DesktopWindow window;
    QString verdict;
    prompts.handleDialog([&](QDialog& dialog) {
        // A cast to a reference throws when another kind of dialog opens, so the test fails here
        // and does not go on with a wrong object.
        auto& check = dynamic_cast<UpdateCheckDialog&>(dialog);
        // The check runs while the menu command is still inside its dialog, so the events that
        // bring the answer are pumped from within the handler.
        pumpUntil([&] { return Access::answered(check); });
        // Copied into the outer variable because the dialog is at hand just during the handler,
        // while the comparison follows after trigger() returns.
        verdict = Access::status(check);
        return int(QDialog::Rejected);
    });
    TessivoTest::menuItem(window, QStringLiteral("&Help|Check for Updates..."))->trigger();
    EXPECT_EQ(verdict, kLatest);

    prompts.answer("Ok");
    TessivoTest::menuItem(window, QStringLiteral("&Help|About Tessivo® Razizizode..."))->trigger();
    // first() needs a non-empty list, so this has to stop the test. The count of one also shows
    // that the update dialog, answered by a handler, is not listed among the message prompts.
    ASSERT_EQ(prompts.asked().size(), 1);
    const Tessivo::MessagePrompt& about = prompts.asked().first();
    EXPECT_EQ(about.title, "About Tessivo® Razizizode");
    EXPECT_TRUE(about.text.contains("7.9.0"));
    // Counts the list entries by their markup, so an entry added to the About text, or one whose
    // label is not bold, changes the number.
    EXPECT_EQ(about.text.count("<li><b>"), 7);
    EXPECT_TRUE(about.text.contains("<li><b>Core:</b> SIMD AVX2 Adaptive"));
}

}  // namespace
}  // namespace TessivoTest
