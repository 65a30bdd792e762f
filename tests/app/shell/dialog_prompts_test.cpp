/*
 * Builds message boxes from a prompt and reads the answers back, without ever running a box's
 * event loop: the tests click the buttons in code. One sample prompt feeds both tests, the first
 * checking what the box shows and the second which answer comes out. The link between the two
 * halves is a button's place in the prompt's list, which the reply must report however the box
 * arranges its buttons.
 */
#include "app/shell/dialog_prompts.h"

#include "tests/support/desktop/desktop_test.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using Tessivo::MessagePrompt;

// Two buttons carry their own text and no standard button, while the third has only a standard
// one. The order matters: the second test expects 0, 1 and 2 for them as listed here.
MessagePrompt closeQuestion(QWidget* parent)
{
    MessagePrompt prompt;
    prompt.parent = parent;
    prompt.icon = QMessageBox::Question;
    prompt.title = QStringLiteral("Unsaved Scanned Pages");
    prompt.text = QStringLiteral("You have 2 unsaved pages in this batch.");
    prompt.informativeText = QStringLiteral("Would you like to export them?");
    prompt.checkBoxText = QStringLiteral("Remember");
    prompt.buttons = {
        {QStringLiteral("Export PDF..."), QMessageBox::AcceptRole, QMessageBox::NoButton},
        {QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole,
         QMessageBox::NoButton},
        {{}, QMessageBox::RejectRole, QMessageBox::Cancel}};
    prompt.defaultButton = 0;
    return prompt;
}

class DialogPrompts : public TessivoTest::DesktopTest {};

TEST_F(DialogPrompts, MessageBoxShowsThePromptAsAsked)
{
    QWidget parent;
    const MessagePrompt prompt = closeQuestion(&parent);
    const std::unique_ptr<QMessageBox> box = Tessivo::buildMessageBox(prompt);

    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->windowTitle(), prompt.title);
    EXPECT_EQ(box->text(), prompt.text);
    EXPECT_EQ(box->informativeText(), prompt.informativeText);
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), QStringLiteral("Remember"));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    const QPushButton* exportButton = box->defaultButton();
    ASSERT_NE(exportButton, nullptr);
    EXPECT_EQ(exportButton->text(), QStringLiteral("Export PDF..."));
    // buttonRole() takes a non-const button, so the cast only satisfies its signature.
    EXPECT_EQ(box->buttonRole(const_cast<QPushButton*>(exportButton)), QMessageBox::AcceptRole);
    ASSERT_NE(box->button(QMessageBox::Cancel), nullptr);
    EXPECT_EQ(box->buttonRole(box->button(QMessageBox::Cancel)), QMessageBox::RejectRole);

    // A prompt that lists no buttons and no check box text still gets one OK button, and no check
    // box at all.
    MessagePrompt plain;
    plain.text = QStringLiteral("Done.");
    const std::unique_ptr<QMessageBox> info = Tessivo::buildMessageBox(plain);
    EXPECT_EQ(info->checkBox(), nullptr);
    ASSERT_EQ(info->buttons().size(), 1);
    EXPECT_NE(info->button(QMessageBox::Ok), nullptr);
}

TEST_F(DialogPrompts, ReplyNamesTheClickedButtonByItsPlaceInThePrompt)
{
    const MessagePrompt prompt = closeQuestion(nullptr);
    // Qt lays buttons out by role, so the box's own order is not the prompt's.
    const QString texts[] = {QStringLiteral("Export PDF..."),
                             QStringLiteral("Close Without Saving")};
    for (int index = 0; index < 2; ++index) {
        // Each click gets a fresh box, so an earlier answer cannot pass for this one.
        const std::unique_ptr<QMessageBox> box = Tessivo::buildMessageBox(prompt);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == texts[index]) button->click();
        EXPECT_EQ(Tessivo::readMessageBoxReply(*box).button, index);
    }

    // Cancel is third in the prompt, hence 2, and the tick is reported even when the user cancels.
    const std::unique_ptr<QMessageBox> cancelled = Tessivo::buildMessageBox(prompt);
    cancelled->checkBox()->setChecked(true);
    cancelled->button(QMessageBox::Cancel)->click();
    const Tessivo::PromptReply reply = Tessivo::readMessageBoxReply(*cancelled);
    EXPECT_EQ(reply.button, 2);
    EXPECT_TRUE(reply.checkBoxChecked);

    // With nothing clicked the reply is -1, which cannot be mistaken for the first button's 0.
    const std::unique_ptr<QMessageBox> unanswered = Tessivo::buildMessageBox(prompt);
    EXPECT_EQ(Tessivo::readMessageBoxReply(*unanswered).button, -1);
}

}  // namespace
