#include "app/shell/translation/ui_language.h"

#include "app/shell/settings_stores.h"
#include "tests/support/desktop/desktop_test.h"

namespace {

using Tessivo::UiLanguage;

class UiLanguageSetting : public TessivoTest::DesktopTest {};

TEST_F(UiLanguageSetting, CodesAreTrimmedAndCaseBlindAnythingElseFollowsTheSystem)
{
    struct Row {
        const char* name;
        QVariant stored;  // invalid: key absent
        UiLanguage expected;
    };
    const Row rows[] = {
        {"absent", {}, UiLanguage::Auto},
        {"auto", QStringLiteral("auto"), UiLanguage::Auto},
        {"empty", QStringLiteral(""), UiLanguage::Auto},
        {"region code", QStringLiteral("zh_CN"), UiLanguage::Auto},
        {"padded upper case", QStringLiteral(" ZH "), UiLanguage::Chinese},
        {"english", QStringLiteral("en"), UiLanguage::English},
        {"vietnamese", QStringLiteral("vi"), UiLanguage::Vietnamese},
        {"french", QStringLiteral("FR"), UiLanguage::French},
        {"german", QStringLiteral("de"), UiLanguage::German},
        {"spanish", QStringLiteral("es"), UiLanguage::Spanish},
        {"japanese", QStringLiteral("ja"), UiLanguage::Japanese},
    };
    for (const Row& row : rows) {
        Tessivo::ProgramSettings settings;
        settings.clear();
        if (row.stored.isValid()) settings.setValue(QStringLiteral("UI/Language"), row.stored);
        settings.sync();
        EXPECT_EQ(Tessivo::storedUiLanguage(), row.expected) << row.name;
    }
}

TEST_F(UiLanguageSetting, TheOlderStoreIsNeverRead)
{
    Tessivo::OlderProgramSettings().setValue(QStringLiteral("UI/Language"), QStringLiteral("de"));
    EXPECT_EQ(Tessivo::storedUiLanguage(), UiLanguage::Auto);
}

}  // namespace
