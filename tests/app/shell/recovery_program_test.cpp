// Crash recovery across real processes: a window that imported and edited pages is killed
// with SIGKILL after its autosave, and the next start offers its batch back
// (tests/app/recovery_probe drives both runs).
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <string>
#include <vector>

namespace {

// Pages of 320 x 240 with dark bars, written as PNG files page_<n>.png.
std::vector<std::string> writePages(const std::string& label, int count)
{
    const auto folder = TessivoTest::make_temp_dir(label);
    std::vector<std::string> paths;
    for (int n = 1; n <= count; ++n) {
        QImage page(320, 240, QImage::Format_Grayscale8);
        page.fill(Qt::white);
        QPainter painter(&page);
        for (int y = 20; y < 220; y += 24) painter.fillRect(24, y, 200 + 8 * n, 9, Qt::black);
        painter.end();
        const std::string path = (folder / ("page_" + std::to_string(n) + ".png")).string();
        EXPECT_TRUE(page.save(QString::fromStdString(path)));
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// The lines of `output` that start with `prefix`, the prefix cut off.
std::vector<std::string> linesOf(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines(output))
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

// Imports `count` pages, edits and redacts the second, and is killed after the autosave.
// Returns the session folder it left.
QString crashedRun(const std::string& label, int count)
{
    std::vector<std::string> argv{RECOVERY_PROBE_PATH, "crash"};
    for (const std::string& path : writePages(label, count)) argv.push_back(path);
    const TessivoTest::CommandResult run = TessivoTest::run_command(argv);
    EXPECT_EQ(run.exit_code, -1) << "the run was not killed\n" << run.errors;
    const std::vector<std::string> session = linesOf(run.output, "session ");
    EXPECT_EQ(session.size(), 1u) << run.output << run.errors;
    const QString folder = session.empty() ? QString() : QString::fromStdString(session[0]);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("recovery_session.json"))));
    return folder;
}

TessivoTest::CommandResult restart(const std::string& answer)
{
    const TessivoTest::CommandResult run =
        TessivoTest::run_command({RECOVERY_PROBE_PATH, "restart", answer});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    return run;
}

class RecoveryProgram : public TessivoTest::DesktopTest {};

TEST_F(RecoveryProgram, AKilledBatchComesBackWithItsPagesSettingsAndRedactions)
{
    const QString folder = crashedRun("killed", 3);

    const TessivoTest::CommandResult run = restart("Resume Batch (3 Pages)");
    const std::vector<std::string> questions = linesOf(run.output, "question ");
    ASSERT_EQ(questions.size(), 1u) << run.output;
    EXPECT_NE(questions[0].find("interrupted <b>3-page</b> batch saved at "), std::string::npos);
    EXPECT_EQ(linesOf(run.output, "button "),
              (std::vector<std::string>{"Resume Batch (3 Pages)", "Discard"}));
    EXPECT_EQ(linesOf(run.output, "status "),
              std::vector<std::string>{"Recovered 3-page batch from interrupted session."});
    // Page 2 keeps its erased zone, despeckle level, threshold and redaction, burnt into both
    // images: it came back from the state the autosave wrote, not from its scan.
    const std::vector<std::string> restored = linesOf(run.output, "page ");
    ASSERT_EQ(restored.size(), 3u) << run.output;
    EXPECT_EQ(restored[0].rfind("1 page_1.png 320x240 despeckle=0 threshold=", 0), 0u)
        << restored[0];
    EXPECT_NE(restored[0].find("redactions=none"), std::string::npos) << restored[0];
    EXPECT_EQ(restored[1],
              "2 page_2.png 320x240 despeckle=1 threshold=170 redactions=20,30,80x40 grey=0 bit=0 "
              "erased=255");
    EXPECT_EQ(restored[2].rfind("3 page_3.png 320x240 despeckle=0 threshold=", 0), 0u)
        << restored[2];
    EXPECT_EQ(linesOf(run.output, "sessions "), std::vector<std::string>{"0"});
    // The recovered window took the folder over and removed it when it closed.
    EXPECT_FALSE(QDir(folder).exists());
}

// Two crashed sessions: the newer is offered; resuming restores it and deletes the older,
// discarding deletes both, closing the box keeps both for a later start.
TEST_F(RecoveryProgram, TwoCrashedSessionsAreResumedDiscardedOrKept)
{
    struct Row {
        const char* name;
        std::string answer;
        int pages;
        bool olderKept;
        int sessionsLeft;
    };
    const Row rows[] = {
        {"resume", "Resume Batch (3 Pages)", 3, false, 0},
        {"discard", "Discard", 0, false, 0},
        {"box closed", "-", 0, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString older = crashedRun(std::string("older_") + row.name, 2);
        const QString newer = crashedRun(std::string("newer_") + row.name, 3);
        // Both runs may end within one second; the manifest's time decides which is newer.
        QFile manifest(QDir(older).filePath(QStringLiteral("recovery_session.json")));
        ASSERT_TRUE(manifest.open(QIODevice::ReadWrite));
        QJsonObject root = QJsonDocument::fromJson(manifest.readAll()).object();
        root.insert(QStringLiteral("savedAtUtc"),
                    QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate));
        manifest.resize(0);
        manifest.write(QJsonDocument(root).toJson());
        manifest.close();

        const TessivoTest::CommandResult run = restart(row.answer);
        EXPECT_EQ(linesOf(run.output, "button ").at(0), "Resume Batch (3 Pages)");
        EXPECT_EQ(linesOf(run.output, "page ").size(), size_t(row.pages));
        EXPECT_EQ(QDir(older).exists(), row.olderKept);
        EXPECT_EQ(linesOf(run.output, "sessions "),
                  std::vector<std::string>{std::to_string(row.sessionsLeft)});
        if (row.olderKept) {
            QDir(older).removeRecursively();
            QDir(newer).removeRecursively();
        }
    }
    // Nothing left: the next start asks nothing.
    EXPECT_TRUE(linesOf(restart("Discard").output, "question ").empty());
}

}  // namespace
