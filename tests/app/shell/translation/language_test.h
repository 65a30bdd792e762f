// Base fixture of the translation tests: the language a test sets is taken back afterwards,
// so that the tests after it in the same process see the interface a fresh process shows.
#pragma once

#include "app/shell/translation/ui_language.h"
#include "tests/support/desktop/desktop_test.h"

namespace TessivoTest {

class LanguageTest : public DesktopTest {
protected:
    void TearDown() override { Tessivo::setConfiguredLanguage(Tessivo::UiLanguage::Auto); }
};

// The six languages that have phrase tables, with a name for failure messages.
struct TranslatedLanguage {
    Tessivo::UiLanguage language;
    const char* name;
};
inline constexpr TranslatedLanguage kTranslatedLanguages[] = {
    {Tessivo::UiLanguage::Vietnamese, "vi"}, {Tessivo::UiLanguage::French, "fr"},
    {Tessivo::UiLanguage::German, "de"},     {Tessivo::UiLanguage::Spanish, "es"},
    {Tessivo::UiLanguage::Japanese, "ja"},   {Tessivo::UiLanguage::Chinese, "zh"},
};

}  // namespace TessivoTest
