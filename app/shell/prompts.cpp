/*
 * Routes prompts to a replaceable object, held as a bare pointer that is null while the modal
 * dialogs are in use.
 */
#include "app/shell/prompts.h"

#include "app/shell/dialog_prompts.h"

namespace Tessivo {
namespace {

Prompts*& installedPrompts()
{
    static Prompts* installed = nullptr;
    return installed;
}

}  // namespace

QList<PromptButton> promptButtons(const MessagePrompt& prompt)
{
    if (!prompt.buttons.isEmpty()) return prompt.buttons;
    return {{{}, QMessageBox::AcceptRole, QMessageBox::Ok}};
}

Prompts& prompts()
{
    // Built on the first call and kept for the life of the process, even when a replacement
    // answers.
    static DialogPrompts dialogs;
    Prompts* installed = installedPrompts();
    return installed ? *installed : dialogs;
}

void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    MessagePrompt message;
    message.parent = parent;
    message.icon = icon;
    message.title = title;
    message.text = text;
    prompts().ask(message);
}

Prompts* installPrompts(Prompts* replacement)
{
    // Copied first, because the assignment below overwrites the same pointer.
    Prompts* previous = installedPrompts();
    installedPrompts() = replacement;
    return previous;
}

}  // namespace Tessivo
