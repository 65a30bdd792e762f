// MainWindow's menu bar, built from the MenuBar rows of the command table
// (commands/main_window_commands.h), and the menu items made in code: the document styles,
// the scanner driver toggle, the themes and the languages.

#include "app/shell/main_window.h"

#include "app/shell/commands/main_window_commands.h"
#include "app/shell/inspector/page_inspector.h"
#include "app/shell/settings_stores.h"
#include "app/shell/stay_open_cleanup_menu_filter.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/translation/ui_language.h"

#include <QAction>
#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace Tessivo {

namespace {

constexpr int kMenuIconSize = 16;
// This menu and its submenus stay open while the user clicks several cleanups in a row.
const QString kStayOpenMenu = QStringLiteral("&Page Cleanup");

QAction* addToggle(QWidget* menu, const QString& text, bool on, QActionGroup* group)
{
    auto* action = new QAction(text, menu);
    menu->addAction(action);
    action->setCheckable(true);
    action->setChecked(on);
    group->addAction(action);
    return action;
}

}  // namespace

// The seven menus of the menu bar; before the inspector and the toolbar, which share
// their tool, undo, view-mode and scanner actions.
void MainWindow::buildMenus()
{
    auto* stayOpen = new StayOpenCleanupMenuFilter(this);
    QHash<QString, QMenu*> menus;
    // The menu at `path`, made (under its parent) where it is first named.
    const auto menuAt = [&](const QString& path, const auto& self) -> QMenu* {
        if (QMenu* known = menus.value(path)) return known;
        const qsizetype split = path.lastIndexOf(u'|');
        const QString title = path.mid(split + 1);
        QMenu* menu =
            split < 0 ? menuBar()->addMenu(title) : self(path.left(split), self)->addMenu(title);
        if (path == kStayOpenMenu || path.startsWith(kStayOpenMenu + u'|'))
            menu->installEventFilter(stayOpen);
        menus.insert(path, menu);
        return menu;
    };
    QActionGroup* groups[] = {nullptr, new QActionGroup(this), new QActionGroup(this)};

    for (const Command& row : MainWindowCommands::table()) {
        if (row.place != Place::MenuBar) continue;
        QMenu* menu = menuAt(QString::fromUtf8(row.menu), menuAt);
        if (row.fill) {
            row.fill(*this, menu);
            continue;
        }
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = MainWindowCommands::addItem(*this, row, menu, kMenuIconSize);
        if (row.group != Group::None) groups[static_cast<int>(row.group)]->addAction(action);
        if (row.need == Need::Pages) windowActions.needingPages.append(action);
        if (row.action) windowActions.*row.action = action;
    }
}

void MainWindowCommands::addStyleItems(MainWindow& window, QWidget* menu)
{
    auto* group = new QActionGroup(&window);
    const char* const names[] = {"Crisp Text (Adaptive 1-Bit)", "Clean Page (White Background)",
                                 "Faded / Receipt (Contour Rebuild)"};
    for (int i = 0; i < 3; ++i) {
        window.windowActions.styles[i] =
            addToggle(menu, QString::fromUtf8(names[i]), i == 0, group);
        // The inspector's style runs onStyleChanged, so menu and inspector share one road.
        QObject::connect(window.windowActions.styles[i], &QAction::triggered, &window,
                         [&window, i] {
                             if (window.inspector) window.inspector->selectStyle(i);
                         });
    }
}

void MainWindowCommands::addNativeScannerToggle(MainWindow& window, QWidget* menu)
{
    const QString key = QStringLiteral("scanner/showNativeUi");
    auto* toggle = new QAction(QStringLiteral("Show Native Scanner Driver UI"), menu);
    menu->addAction(toggle);
    toggle->setCheckable(true);
    toggle->setChecked(ProgramSettings().value(key, false).toBool());
    QObject::connect(toggle, &QAction::toggled, &window,
                     [key](bool on) { ProgramSettings().setValue(key, on); });
    window.windowActions.nativeScannerUi = toggle;
}

void MainWindowCommands::addThemeItems(MainWindow& window, QWidget* menu)
{
    auto* group = new QActionGroup(&window);
    for (int i = 0; i < 3; ++i) {
        const auto id = static_cast<AppThemeId>(i);
        window.windowActions.themes[i] =
            addToggle(menu, themeDisplayName(id), id == currentThemeId(), group);
        QObject::connect(window.windowActions.themes[i], &QAction::triggered, &window,
                         [&window, id] { window.onThemeSelected(id); });
    }
}

void MainWindowCommands::addLanguageItems(MainWindow& window, QWidget* menu)
{
    auto* group = new QActionGroup(&window);
    const char* const names[] = {"Auto (System Language)",
                                 "English",
                                 "Tiếng Việt",
                                 "Français",
                                 "Deutsch",
                                 "Español",
                                 "日本語",
                                 "简体中文"};
    const int configured = static_cast<int>(configuredLanguage());
    for (int i = 0; i < 8; ++i) {
        QAction* action = addToggle(menu, QString::fromUtf8(names[i]), i == configured, group);
        // Each language is named in itself, whatever the interface shows.
        if (i > 0) action->setProperty("_tq_no_translate", true);
        QObject::connect(action, &QAction::triggered, &window,
                         [&window, i] { window.switchUiLanguage(i); });
        window.windowActions.languages[i] = action;
    }
}

}  // namespace Tessivo
