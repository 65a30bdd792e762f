/*
 * Checks how the interface language is read from the settings, chosen, stored and derived from the
 * system. Stored values go in under the key "UI/Language" and come back through
 * storedUiLanguage(), while setConfiguredLanguage() is judged by both the value it caches and the
 * code it writes. The settings store is shared state, so what one row leaves behind could decide
 * the next unless it is cleared or overwritten. The system mapping is tested as a plain function
 * of a QLocale language.
 */
#include "app/shell/translation/ui_language.h"

#include "app/shell/settings_stores.h"
#include "tests/app/shell/translation/language_test.h"

namespace {

using Tessivo::UiLanguage;

class UiLanguageSetting : public TessivoTest::LanguageTest {};

TEST_F(UiLanguageSetting, CodesAreTrimmedAndCaseBlindAnythingElseFollowsTheSystem)
{
    struct Row {
        const char* name;
        QVariant stored;  // invalid: key absent
        UiLanguage expected;
    };
    // " ZH " is trimmed and lowered to "zh" and gives Chinese, but "zh_CN" is compared whole,
    // matches no code and falls back to Auto.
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
        // Without this, the code stored by the row before would still be there, and a row that
        // stores nothing would read it.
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

TEST_F(UiLanguageSetting, ChoosingALanguageCachesItAndStoresItsCode)
{
    struct Row {
        // Plain numbers pin the enumerator values as well as the codes: 4 has to be the language
        // stored as "de".
        int language;
        const char* storedCode;
        const char* effectiveCode;  // with a configured language the system is not asked
    };
    const Row rows[] = {
        {1, "en", "en"}, {2, "vi", "vi"}, {3, "fr", "fr"}, {4, "de", "de"},
        {5, "es", "es"}, {6, "ja", "ja"}, {7, "zh", "zh"},
    };
    for (const Row& row : rows) {
        Tessivo::setConfiguredLanguage(static_cast<UiLanguage>(row.language));
        EXPECT_EQ(Tessivo::configuredLanguage(), static_cast<UiLanguage>(row.language));
        EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("UI/Language")).toString(),
                  QLatin1String(row.storedCode));
        EXPECT_EQ(Tessivo::languageCode(), QLatin1String(row.effectiveCode));
    }
    // 0 and 8 sit just outside the range 1 to 7. The loop above ends on 7, so the first pass also
    // shows that a rejected value replaces an earlier choice.
    for (const int outside : {0, -1, 8, 99}) {
        Tessivo::setConfiguredLanguage(static_cast<UiLanguage>(outside));
        EXPECT_EQ(Tessivo::configuredLanguage(), UiLanguage::Auto) << outside;
        EXPECT_EQ(Tessivo::ProgramSettings().value(QStringLiteral("UI/Language")).toString(),
                  QStringLiteral("auto"))
            << outside;
        // The concrete language depends on the machine running the test, so only the fact that
        // Auto was resolved can be expected.
        EXPECT_NE(Tessivo::effectiveLanguage(), UiLanguage::Auto) << outside;
    }
}

TEST_F(UiLanguageSetting, AutoFollowsTheSystemLanguageAndFallsBackToEnglish)
{
    struct Row {
        QLocale::Language system;
        UiLanguage expected;
    };
    const Row rows[] = {
        {QLocale::German, UiLanguage::German},      {QLocale::French, UiLanguage::French},
        {QLocale::Spanish, UiLanguage::Spanish},    {QLocale::Japanese, UiLanguage::Japanese},
        {QLocale::Chinese, UiLanguage::Chinese},    {QLocale::Vietnamese, UiLanguage::Vietnamese},
        {QLocale::Portuguese, UiLanguage::English}, {QLocale::English, UiLanguage::English},
        {QLocale::C, UiLanguage::English},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Tessivo::uiLanguageOfLocale(row.system), row.expected)
            << QLocale::languageToString(row.system).toStdString();
}

}  // namespace
