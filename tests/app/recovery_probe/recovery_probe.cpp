// Runs the desktop's main window in its own process, for the crash-recovery tests.
//
//   recovery_probe crash FILE...
//     Takes the image files in through page intake; on the second page whitens the zone
//     150,40 60x20 as the erase tool does, sets despeckle "Light" and threshold 170, and
//     redacts the zone 20,30 80x40 as the redact tool does; waits until the autosave has
//     run, prints "session <folder>" and kills itself with SIGKILL.
//   recovery_probe restart ANSWER
//     Runs the start-up actions of a start without files; the recovery question, when one
//     comes, is answered with the button of text ANSWER ("-" closes the box). Then prints
//     "question <informative text>" and "button <text>" lines for the question asked,
//     "status <status-bar message>", one "page ..." line per page of the batch (settings,
//     redactions, grey and 1-bit value inside the redaction, grey value inside the erased
//     zone), and
//     "sessions <n>", the crashed sessions still on disk; exit code 0.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/batch/page_batch.h"
#include "app/shell/startup/application_setup.h"
#include "app/shell/startup/startup_actions.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/silent_prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QStatusBar>

#include <csignal>
#include <cstdio>

namespace {

using Tessivo::MainWindowTestAccess;

const QRect kRedaction(20, 30, 80, 40);
const QRect kErased(150, 40, 60, 20);

QImage withZone(const QImage& page, const QRect& zone, uchar tone)
{
    QImage changed = page.copy();
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        std::fill_n(changed.scanLine(y) + zone.left(), zone.width(), tone);
    return changed;
}

// Answers the one question of a restart; nothing else may ask.
class AnsweringPrompts : public TessivoTest::SilentPrompts {
public:
    explicit AnsweringPrompts(QString answer) : answer(std::move(answer)) {}

    Tessivo::PromptReply ask(const Tessivo::MessagePrompt& prompt) override
    {
        std::printf("question %s\n",
                    qPrintable(QString(prompt.informativeText).replace('\n', ' ')));
        Tessivo::PromptReply reply;
        const QList<Tessivo::PromptButton> buttons = Tessivo::promptButtons(prompt);
        for (int i = 0; i < buttons.size(); ++i) {
            std::printf("button %s\n", qPrintable(buttons[i].text));
            if (buttons[i].text == answer) reply.button = i;
        }
        return reply;
    }

private:
    QString answer;
};

int crash(Tessivo::DesktopWindow& window, const QStringList& files)
{
    for (const QString& file : files) {
        const QFileInfo info(file);
        window.features().intake->addPageImage(QImage(file), 300, info.fileName(),
                                               info.completeBaseName(), true);
    }
    QList<Tessivo::BatchPage>& pages =
        TessivoTest::pageRecords(MainWindowTestAccess::batch(window));
    if (pages.size() < 2 || !MainWindowTestAccess::batch(window).ensureResident(1)) return 2;

    // The erase tool's edit: gone again if the page were rebuilt from its scan.
    MainWindowTestAccess::batch(window).pushUndoSnapshot(1);
    MainWindowTestAccess::reprocessPage(window, 1, withZone(pages[1].original, kErased, 255), true,
                                        false, false);
    MainWindowTestAccess::batch(window).pushUndoSnapshot(1);
    pages[1].despeckleIndex = 1;
    MainWindowTestAccess::rebinarizePage(window, 1, 170, true, false);
    // The redact tool's edit.
    MainWindowTestAccess::batch(window).pushUndoSnapshot(1);
    pages[1].redactionRects.append(kRedaction);
    MainWindowTestAccess::reprocessPage(window, 1, withZone(pages[1].original, kRedaction, 0), true,
                                        false, false);

    // The autosave's checkpoint writes on another thread; its pages are in place once taken back.
    QEventLoop loop;
    QObject::connect(&MainWindowTestAccess::batch(window), &Tessivo::PageBatch::checkpointWritten,
                     &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("session %s\n",
                qPrintable(MainWindowTestAccess::batch(window).swapStore().sessionFolder()));
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 3;
}

void printBatch(Tessivo::DesktopWindow& window)
{
    std::printf("status %s\n", qPrintable(window.statusBar()->currentMessage()));
    QList<Tessivo::BatchPage>& pages =
        TessivoTest::pageRecords(MainWindowTestAccess::batch(window));
    for (int i = 0; i < pages.size(); ++i) {
        if (!MainWindowTestAccess::batch(window).ensureResident(i)) {
            std::printf("page %d unloadable\n", i + 1);
            continue;
        }
        const Tessivo::BatchPage& page = pages[i];
        QStringList rects;
        for (const QRect& r : page.redactionRects)
            rects.append(
                QStringLiteral("%1,%2,%3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        const QPoint inside = kRedaction.center();
        std::printf(
            "page %d %s %dx%d despeckle=%d threshold=%d redactions=%s grey=%d bit=%d erased=%d\n",
            i + 1, qPrintable(page.sourceName), page.pageWidth, page.pageHeight,
            page.despeckleIndex, page.currentThreshold,
            rects.isEmpty() ? "none" : qPrintable(rects.join(';')),
            qGray(page.original.pixel(inside)), qGray(page.bitonalImage.pixel(inside)),
            qGray(page.original.pixel(kErased.center())));
    }
    const QString own = MainWindowTestAccess::batch(window).swapStore().sessionFolder();
    std::printf("sessions %d\n",
                static_cast<int>(Tessivo::PageSwapStore::findRecoverableSessions(own).size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Tessivo::prepareApplication(app);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) return 2;

    Tessivo::DesktopWindow window;
    window.show();
    if (arguments[0] == QLatin1String("crash")) return crash(window, arguments.mid(1));

    AnsweringPrompts answering(arguments[1]);
    Tessivo::installPrompts(&answering);
    Tessivo::scheduleStartupActions(&window, {},
                                    {{},
                                     [&] {
                                         window.offerCrashRecovery();
                                         printBatch(window);
                                         // Not quit(): closing the window would ask about
                                         // the unsaved pages.
                                         app.exit(0);
                                     },
                                     {}});
    const int code = app.exec();
    Tessivo::installPrompts(nullptr);
    return code;
}
