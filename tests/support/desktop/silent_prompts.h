// Prompts (app/shell/prompts.h) that answer everything at once and show nothing: message
// boxes closed without a button, file dialogs cancelled, menus closed without a choice,
// modal dialogs rejected, paths not opened. For test programs and benchmarks that must not
// block on a dialog; a subclass overrides the answers it cares about. Installing it stays
// the user's business (installPrompts).
#pragma once

#include "app/shell/prompts.h"

#include <QDialog>

namespace TessivoTest {

class SilentPrompts : public Tessivo::Prompts {
public:
    Tessivo::PromptReply ask(const Tessivo::MessagePrompt&) override { return {}; }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&,
                         QString*) override
    {
        return {};
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QAction* popUpMenu(QMenu&, const QPoint&) override { return nullptr; }
    int runDialog(QDialog&) override { return QDialog::Rejected; }
    void showPath(const QString&, bool) override {}
};

}  // namespace TessivoTest
