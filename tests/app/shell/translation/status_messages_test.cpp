// Status bar messages in the language in force: shown translated at once, and following a
// language switch while they stay up.
#include "app/shell/translation/ui_language.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"

namespace {

using Tessivo::UiLanguage;
using TessivoTest::Access;

// Adds a language switch made through the window to the page editing fixture, and takes the
// language back after each test.
class StatusMessages : public TessivoTest::PageEditTest {
protected:
    void TearDown() override
    {
        // The base fixture is torn down first, so its own clean-up still runs in the language the
        // test left.
        PageEditTest::TearDown();
        Tessivo::setConfiguredLanguage(UiLanguage::Auto);
    }
    void switchTo(UiLanguage language)
    {
        TessivoTest::chooseLanguage(*window, static_cast<int>(language));
    }
};

// Messages used to stay English until the next retranslation pass.
TEST_F(StatusMessages, ShowInTheLanguageInForceAndFollowASwitch)
{
    struct Row {
        UiLanguage language;
        // Both texts are the full expected message, with the page count or the theme's name
        // already filled in.
        const char* rotated;  // "Rotated 1 page(s) 90° clockwise."
        const char* theme;    // "Theme switched to Middle (Slate Gray)"
    };
    const Row rows[] = {
        {UiLanguage::Vietnamese, "Đã xoay 1 trang 90° theo chiều kim đồng hồ.",
         "Đã chuyển giao diện sang Trung tính (Xám đá)"},
        {UiLanguage::French, "1 page(s) pivotée(s) de 90° dans le sens horaire.",
         "Thème changé : Intermédiaire (gris ardoise)"},
        {UiLanguage::German, "1 Seite(n) um 90° im Uhrzeigersinn gedreht.",
         "Design gewechselt zu Mittel (Schiefergrau)"},
        {UiLanguage::Spanish, "1 página(s) girada(s) 90° en sentido horario.",
         "Tema cambiado a Intermedio (gris pizarra)"},
        {UiLanguage::Japanese, "1 ページを時計回りに 90° 回転しました。",
         "テーマを ミドル (スレートグレー) に切り替えました"},
        {UiLanguage::Chinese, "已将 1 页顺时针旋转 90°。", "已切换主题为 中性 (石板灰)"},
    };
    // One page serves all rows, so the count in the rotation message stays 1 however often the
    // page is turned.
    addPage(TessivoTest::pageWithMark(QSize(120, 80), QPoint(20, 20)));
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.language));
        // Set as at start-up: no retranslation pass follows.
        Tessivo::setConfiguredLanguage(row.language);
        run(Tessivo::CommandId::RotateRight);
        EXPECT_EQ(status(), QString::fromUtf8(row.rotated));

        // No command runs between these switches, so the message already showing must itself
        // change to English and back.
        switchTo(UiLanguage::English);
        EXPECT_EQ(status(), QStringLiteral("Rotated 1 page(s) 90° clockwise."));
        switchTo(row.language);
        EXPECT_EQ(status(), QString::fromUtf8(row.rotated));

        // The slot is called by name, and a failed call ends the test, since the status bar would
        // still hold the rotation message. The theme's name inside the message has to be
        // translated along with the sentence around it.
        ASSERT_TRUE(
            QMetaObject::invokeMethod(window.get(), "onThemeSelected",
                                      Q_ARG(Tessivo::AppThemeId, Tessivo::AppThemeId::Middle)));
        EXPECT_EQ(status(), QString::fromUtf8(row.theme));
        // Leaves the window in English, so the next row again starts from a language other than
        // its own.
        switchTo(UiLanguage::English);
        EXPECT_EQ(status(), QStringLiteral("Theme switched to Middle (Slate Gray)"));
    }
}

}  // namespace
