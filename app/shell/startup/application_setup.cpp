#include "app/shell/startup/application_setup.h"

#include "app/shell/settings_stores.h"
#include "app/shell/startup/dialog_screen_fit.h"
#include "app/shell/translation/auto_translate_event_filter.h"
#include "app/shell/translation/qt_standard_translator.h"
#include "app/shell/translation/ui_language.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QPointer>

namespace Tessivo {
namespace {

// The files scripts/test installs; they stand in for the Windows fonts the program names
// first (Segoe UI, Consolas).
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
};

// On every platform, not only offscreen: the layouts are measured with these fonts, and a
// desktop's own interface font (DejaVu Sans on Debian) is wide enough to cut translated texts.
void useInterfaceFonts()
{
    for (const char* file : kFontFiles) QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    QFont font;
    // Noto Sans CJK last: the Japanese and Chinese interface texts.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(9);
    QApplication::setFont(font);
}

QPalette programPalette()
{
    const QColor window(15, 23, 42);
    const QColor text(241, 245, 249);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(9, 13, 22));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(30, 41, 59));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(6, 182, 212));
    palette.setColor(QPalette::Highlight, QColor(2, 132, 199));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

}  // namespace

void prepareApplication(QApplication& app)
{
    useInterfaceFonts();

    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganisationName));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvanelabs.com"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSIVO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app_icon.png")));

    configuredLanguage();

    static QPointer<QtStandardTranslator> translator;
    if (!translator) {
        translator = new QtStandardTranslator(&app);
        QCoreApplication::installTranslator(translator);
    }
    // The filter installed last sees an event first: a dialog is fitted to the screen after
    // it was translated, with the sizes of the texts it shows.
    static QPointer<DialogScreenFit> dialogFit;
    if (!dialogFit) {
        dialogFit = new DialogScreenFit(&app);
        app.installEventFilter(dialogFit);
    }
    static QPointer<AutoTranslateEventFilter> eventFilter;
    if (!eventFilter) {
        eventFilter = new AutoTranslateEventFilter(&app);
        app.installEventFilter(eventFilter);
    }

    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(programPalette());
}

}  // namespace Tessivo
