// Opens every dialog and message box that a command of the desktop's main window opens, in
// each theme and interface language, as a user would meet it on the screen the program runs
// on, and saves it as an image, for people to look at (clipped, overlapping or unreadable
// texts are seen, not measured).
//
//   dialog_snapshot_probe FOLDER
//     For each theme (dark, middle, light) every command without arguments is run on a
//     batch of four pages in two documents, and each dialog it opens is shown in every
//     language (en and the six translations). Writes
//     FOLDER/<theme>/<language>/<nn>_<class>.png per dialog (nn counts the dialogs in
//     command order) and FOLDER/<theme>/<nn>_<class>.png, the seven languages of that
//     dialog on one sheet; prints one line per dialog and language: theme, language, nn,
//     class, title and its frame on the screen. Exit code 0, 2 without FOLDER.
//
// Run it under Xvfb with the screen to check, e.g.
//   xvfb-run -s '-screen 0 1280x720x24' dialog_snapshot_probe /tmp/dialogs
// with HOME and the XDG folders pointing at an empty place: it writes the window's settings.
#include "app/desktop/desktop_features.h"
#include "app/desktop/desktop_window.h"
#include "app/shell/dialog_prompts.h"
#include "app/shell/startup/application_setup.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/translation/ui_language.h"
#include "tests/app/shell/translation/language_test.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/main_window_test_access.h"
#include "tests/support/desktop/silent_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {

using Tessivo::AppThemeId;
using Tessivo::MainWindowTestAccess;

// The seven languages of one dialog in a grid of four columns, each at half size or less,
// labelled with its language.
QImage sheet(const QList<std::pair<QString, QImage>>& shots)
{
    const QSize cell(640, 380);
    QImage out(cell.width() * 4, cell.height() * 2, QImage::Format_RGB32);
    out.fill(QColor(255, 0, 255));
    QPainter painter(&out);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    for (int i = 0; i < shots.size(); ++i) {
        const QPoint corner((i % 4) * cell.width(), (i / 4) * cell.height());
        const QImage scaled = shots[i].second.scaled(cell - QSize(4, 24), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
        painter.drawImage(corner + QPoint(2, 22), scaled);
        painter.setPen(Qt::black);
        painter.drawText(corner + QPoint(4, 16), shots[i].first);
    }
    return out;
}

// Grabs each dialog as it opens, then rejects it; message boxes are built as the program
// builds them and grabbed too.
class SnapshotPrompts : public TessivoTest::SilentPrompts {
public:
    SnapshotPrompts(QString folder, QString theme)
        : folder(std::move(folder)), theme(std::move(theme))
    {
    }

    Tessivo::PromptReply ask(const Tessivo::MessagePrompt& prompt) override
    {
        const std::unique_ptr<QMessageBox> box = Tessivo::buildMessageBox(prompt);
        grab(*box);
        return {};
    }
    int runDialog(QDialog& dialog) override
    {
        grab(dialog);
        return QDialog::Rejected;
    }

    int dialogs = 0;

private:
    // As the dialog test of every language does (dialog_fit_test.cpp): the dialog made in
    // English opens in each language, translated and fitted as the program shows it.
    void grab(QDialog& dialog)
    {
        const QString name = QStringLiteral("%1_%2")
                                 .arg(dialogs++, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(dialog.metaObject()->className())
                                          .section(QStringLiteral("::"), -1));
        const bool sizedByProgram = dialog.testAttribute(Qt::WA_Resized);
        const QSize programSize = dialog.size();
        const Tessivo::UiLanguage before = Tessivo::configuredLanguage();
        QList<std::pair<QString, QImage>> shots;
        for (const auto& [language, languageName] : TessivoTest::everyLanguage()) {
            TessivoTest::showDialogInLanguage(dialog, language, sizedByProgram, programSize);
            const QRect frame = dialog.frameGeometry();
            std::printf("%s %s %s \"%s\" %dx%d at %d,%d\n", qPrintable(theme),
                        qPrintable(languageName), qPrintable(name),
                        qPrintable(dialog.windowTitle()), frame.width(), frame.height(), frame.x(),
                        frame.y());
            const QImage image = dialog.grab().toImage();
            const QString folderOfLanguage = QDir(folder).filePath(languageName);
            QDir().mkpath(folderOfLanguage);
            image.save(QDir(folderOfLanguage).filePath(name + QStringLiteral(".png")), "PNG");
            shots.append({languageName, image});
            dialog.hide();
        }
        Tessivo::setConfiguredLanguage(before);
        sheet(shots).save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
        std::fflush(stdout);
    }

    QString folder;
    QString theme;
};

QImage textPage(int number)
{
    QImage page(1275, 1650, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    for (int line = 0; line < 30; ++line)
        painter.drawText(150, 200 + line * 40,
                         QStringLiteral("Page %1, line %2: the quick brown fox jumps")
                             .arg(number)
                             .arg(line + 1));
    return page;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Tessivo::prepareApplication(app);
    if (argc != 2) {
        std::fputs("usage: dialog_snapshot_probe FOLDER\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    Tessivo::DesktopWindow window;
    window.resize(app.primaryScreen()->availableGeometry().size() * 9 / 10);
    window.show();

    const auto keepPages = [&window] {
        Tessivo::PageBatch& batch = MainWindowTestAccess::batch(window);
        while (TessivoTest::pageRecords(batch).size() < 4) {
            const int number = static_cast<int>(TessivoTest::pageRecords(batch).size()) + 1;
            window.features().intake->addPageImage(textPage(number), 150,
                                                   QStringLiteral("p%1.png").arg(number),
                                                   QStringLiteral("p%1").arg(number), true);
        }
        TessivoTest::pageRecords(batch)[2].splitBefore = true;
    };

    const QList<std::pair<AppThemeId, QString>> themes{
        {AppThemeId::Dark, QStringLiteral("dark")},
        {AppThemeId::Middle, QStringLiteral("middle")},
        {AppThemeId::Light, QStringLiteral("light")}};
    for (const auto& [theme, themeName] : themes) {
        window.applyTheme(theme);
        SnapshotPrompts prompts(QStringLiteral("%1/%2").arg(root, themeName), themeName);
        Tessivo::Prompts* previous = Tessivo::installPrompts(&prompts);
        keepPages();
        MainWindowTestAccess::showCurrentRow(window, 0);
        TessivoTest::runEveryWindowSlot(window, keepPages);
        Tessivo::installPrompts(previous);
    }
    Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto);
    return 0;
}
