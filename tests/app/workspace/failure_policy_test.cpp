// One failure policy: a file or page that cannot be taken whole is named with its reason by
// every program, never dropped or taken damaged without a word. Each row is a kind of failure
// met by one program: the command line (a child process), the watch folder's batch job or the
// desktop (its import, and its own command line).

#include "app/desktop/desktop_features.h"
#include "app/intake/watch/batch_job.h"
#include "app/shell/startup/startup_actions.h"
#include "app/shell/startup/startup_options.h"
#include "core/pipeline/qt/page_failure_text.h"
#include "tests/app/workspace/batch_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/scans/scan_sheet.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>

#include <atomic>
#include <cstdlib>
#include <functional>

namespace TessivoTest {
namespace {

ScanSheet shortSheet()
{
    return ScanSheet{.dpi = 150,
                     .heightInches = 3,
                     .lines = {QStringLiteral("A short letter of two lines"),
                               QStringLiteral("whose end the copier never sent")},
                     .symbol = QImage()};
}

// A JPEG of a text page cut to its first 60 %: it still decodes, its lower part grey.
void writeCutJpeg(const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(drawScanSheet(shortSheet()).save(&buffer, "JPEG", 90));
    ASSERT_TRUE(
        write_file_bytes(path.toStdString(), bytes.left(bytes.size() * 6 / 10).toStdString()));
}

void writeNotADocument(const QString& path)
{
    ASSERT_TRUE(write_file_bytes(path.toStdString(), "these bytes are no image"));
}

// The rows below reach the fixture's helpers through a reference to it.
class FailurePolicy : public BatchWindowTest {
public:
    using BatchWindowTest::window;

    void SetUp() override
    {
        BatchWindowTest::SetUp();
        folder = QString::fromStdString(make_temp_dir("failures").string());
    }
    void TearDown() override
    {
        unsetenv("TESSIVO_TEST_ENGINE_FAULT");
        BatchWindowTest::TearDown();
    }
    QString path(const char* name) const { return folder + QLatin1Char('/') + name; }

    // What the command line printed on its standard error for `inputs`.
    QString byCommandLine(const QStringList& inputs)
    {
        std::vector<std::string> arguments{TESSIVO_CLI_PATH};
        for (const QString& input : inputs) arguments.push_back(input.toStdString());
        arguments.insert(arguments.end(), {"-o", path("out.pdf").toStdString()});
        return QString::fromStdString(run_command(arguments).errors);
    }

    // What the watch folder's job reports of `file`: its failure, else its warning.
    QString byWatchFolder(const QString& file)
    {
        const Tessivo::WatchFolderSettings settings{.inputFolder = folder,
                                                    .outputFolder = path("watch-out")};
        const std::atomic_bool cancel{false};
        Tessivo::BatchJob job(settings, 300, cancel, [](int) {});
        Tessivo::BatchQueueItem item;
        item.path = file;
        item.fileName = QFileInfo(file).fileName();
        const Tessivo::BatchFileResult result = job.processFile(item);
        return result.failure.isEmpty() ? result.warning : result.failure;
    }

    // The desktop's load warning after `import` ran to its end; empty when none was shown.
    QString byDesktop(const std::function<void()>& import)
    {
        prompts.answer(QStringLiteral("OK"));
        import();
        Access::finishLongTask(*window);
        return prompts.asked().isEmpty() ? QString() : prompts.asked().last().text;
    }

    QString folder;
};

TEST_F(FailurePolicy, EveryProgramNamesWhatItCouldNotTakeWhole)
{
    struct Row {
        const char* name;
        std::function<void(FailurePolicy&)> make;  // writes the inputs
        std::function<QString(FailurePolicy&)> run;
        std::function<QString(const FailurePolicy&)> expected;  // a line of what `run` gives
    };
    const auto cutJpeg = [](FailurePolicy& t) { writeCutJpeg(t.path("cut.jpg")); };
    const auto notADocument = [](FailurePolicy& t) { writeNotADocument(t.path("notes.png")); };
    const Row rows[] = {
        {"a cut JPEG on the command line", cutJpeg,
         [](FailurePolicy& t) { return t.byCommandLine({t.path("cut.jpg")}); },
         [](const FailurePolicy& t) {
             return QStringLiteral("[WARN] ") + Tessivo::cutShortFileText(t.path("cut.jpg"));
         }},
        {"a cut JPEG imported on the desktop", cutJpeg,
         [](FailurePolicy& t) {
             return t.byDesktop(
                 [&t] { t.window->features().importing->importFilePaths({t.path("cut.jpg")}); });
         },
         [](const FailurePolicy& t) {
             return QStringLiteral("• ") + Tessivo::cutShortFileText(t.path("cut.jpg"));
         }},
        {"a file that is no document in the watch folder", notADocument,
         [](FailurePolicy& t) { return t.byWatchFolder(t.path("notes.png")); },
         [](const FailurePolicy& t) { return Tessivo::undecodableFileText(t.path("notes.png")); }},
        {"a file that is no document imported on the desktop", notADocument,
         [](FailurePolicy& t) {
             return t.byDesktop(
                 [&t] { t.window->features().importing->importFilePaths({t.path("notes.png")}); });
         },
         [](const FailurePolicy& t) {
             return QStringLiteral("• ") + Tessivo::undecodableFileText(t.path("notes.png"));
         }},
        {"a missing file on the desktop's command line", [](FailurePolicy&) {},
         [](FailurePolicy& t) {
             const Tessivo::StartupOptions options =
                 Tessivo::parseStartupArguments({QStringLiteral("tessivo"), t.path("gone.png")});
             return t.byDesktop(
                 [&] { Tessivo::deferredStartupImport(*t.window, options.startupFiles, false); });
         },
         [](const FailurePolicy& t) {
             return QStringLiteral("• '%1' was not found.").arg(t.path("gone.png"));
         }},
        {"a page the engine fails on, second in the run, first in its file",
         [](FailurePolicy& t) {
             ASSERT_TRUE(drawScanSheet(shortSheet()).save(t.path("first.png")));
             QImage odd(701, 500, QImage::Format_Grayscale8);
             odd.fill(255);
             ASSERT_TRUE(odd.save(t.path("second.png")));
             ASSERT_EQ(setenv("TESSIVO_TEST_ENGINE_FAULT", "701x500", 1), 0);
         },
         [](FailurePolicy& t) {
             return t.byCommandLine({t.path("first.png"), t.path("second.png")});
         },
         [](const FailurePolicy& t) {
             return QStringLiteral("[ERROR] ") +
                    Tessivo::unpreparedPageText(1, t.path("second.png"),
                                                "the binarisation engine failed (injected "
                                                "binarisation engine fault)");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.make(*this);
        const QStringList lines = row.run(*this).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(row.expected(*this)))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace TessivoTest
