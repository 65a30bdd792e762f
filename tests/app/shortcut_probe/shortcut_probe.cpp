// Builds the main window on the platform it runs on, enables every action, makes the window
// active and presses every key sequence that an action of the window carries. Each press
// is caught on its way to the action, so no command runs. Prints one line per sequence in
// its portable text, then a tab and the texts of the actions that received it joined by
// " + ", each followed by " (ambiguous)" when Qt found the sequence ambiguous ("none" when
// no action received it). Exit code 0, or 2 when the window cannot be made active.
#include "app/desktop/desktop_window.h"
#include "app/shell/startup/application_setup.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMap>
#include <QShortcutEvent>
#include <QTest>

#include <cstdio>

namespace {

// Records the shortcut events of the actions it watches and stops them there.
class ShortcutCatcher : public QObject {
public:
    QStringList received;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut) return false;
        auto* action = static_cast<QAction*>(watched);
        const bool ambiguous = static_cast<QShortcutEvent*>(event)->isAmbiguous();
        received.append(action->text() + (ambiguous ? QStringLiteral(" (ambiguous)") : QString()));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Tessivo::prepareApplication(app);
    Tessivo::DesktopWindow window;
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return 2;

    ShortcutCatcher catcher;
    QMap<QString, QKeySequence> sequences;
    for (QAction* action : window.findChildren<QAction*>()) {
        // Page commands are disabled in an empty batch; their keys are checked all the same.
        action->setEnabled(true);
        action->installEventFilter(&catcher);
        for (const QKeySequence& keys : action->shortcuts())
            sequences.insert(keys.toString(QKeySequence::PortableText), keys);
    }
    for (auto entry = sequences.cbegin(); entry != sequences.cend(); ++entry) {
        catcher.received.clear();
        QTest::keySequence(&window, entry.value());
        const QString receivers =
            catcher.received.isEmpty() ? QStringLiteral("none") : catcher.received.join(" + ");
        std::printf("%s\t%s\n", qPrintable(entry.key()), qPrintable(receivers));
    }
    return 0;
}
