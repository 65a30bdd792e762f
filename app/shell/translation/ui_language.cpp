#include "app/shell/translation/ui_language.h"

#include "app/shell/settings_stores.h"

#include <QStringList>

namespace Tessivo {
namespace {

struct LanguageCache {
    UiLanguage language = UiLanguage::Auto;
    bool loaded = false;
};

LanguageCache& languageCache()
{
    static LanguageCache cache;
    return cache;
}

}  // namespace

UiLanguage configuredLanguage()
{
    LanguageCache& cache = languageCache();
    if (!cache.loaded) cache = {storedUiLanguage(), true};
    return cache.language;
}

UiLanguage storedUiLanguage()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("vi"), QStringLiteral("fr"),
                                   QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("ja"),
                                   QStringLiteral("zh")};
    const QString code = ProgramSettings()
                             .value(QStringLiteral("UI/Language"), QStringLiteral("auto"))
                             .toString()
                             .trimmed()
                             .toLower();
    return static_cast<UiLanguage>(codes.indexOf(code) + 1);
}

}  // namespace Tessivo
