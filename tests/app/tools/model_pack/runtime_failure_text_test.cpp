// The ONNX Runtime's load failure, written in English by the core, as the model pack manager
// shows it in the interface language: head line and reasons translated, paths and the
// system's own error text kept.

#include "app/tools/model_pack/runtime_failure_text.h"
#include "tests/app/shell/translation/language_test.h"

#include <gtest/gtest.h>

namespace TessivoTest {
namespace {

using Tessivo::UiLanguage;

class RuntimeFailureTextTest : public LanguageTest {};

// As load_onnx_runtime writes it: a runtime folder without the library, then the library
// on the search path that the system cannot load.
const QString kNotFound = QStringLiteral(
    "libonnxruntime.so.1 not found or unusable. Searched:\n"
    "  - /opt/Tessivo (x64)/libonnxruntime.so.1 (absent)\n"
    "  - libonnxruntime.so.1 on the system's library search path (dlopen failed: "
    "libonnxruntime.so.1: cannot open shared object file (No such file or directory))");

TEST_F(RuntimeFailureTextTest, HeadAndReasonsFollowTheLanguage)
{
    struct Row {
        const char* name;
        UiLanguage language;
        QString failure;
        QString shown;
    };
    const Row rows[] = {
        {"English keeps the text", UiLanguage::English, kNotFound, kNotFound},
        {"Japanese", UiLanguage::Japanese, kNotFound,
         QStringLiteral("libonnxruntime.so.1 が見つからないか使用できません。検索した場所:\n"
                        "  - /opt/Tessivo (x64)/libonnxruntime.so.1 (存在しません)\n"
                        "  - libonnxruntime.so.1 システムのライブラリ検索パス上 (dlopen "
                        "に失敗しました: libonnxruntime.so.1: cannot open shared object file "
                        "(No such file or directory))")},
        {"German, a runtime too old", UiLanguage::German,
         QStringLiteral("libonnxruntime.so.1 not found or unusable. Searched:\n"
                        "  - /opt/ort/libonnxruntime.so.1 (version 1.9.0 too old; API 24 "
                        "required)\n"
                        "  - /opt/ort/old.so (OrtGetApiBase export missing)"),
         QStringLiteral("libonnxruntime.so.1 nicht gefunden oder nicht nutzbar. Durchsucht:\n"
                        "  - /opt/ort/libonnxruntime.so.1 (Version 1.9.0 zu alt; API 24 "
                        "erforderlich)\n"
                        "  - /opt/ort/old.so (Export OrtGetApiBase fehlt)")},
        {"French, no environment", UiLanguage::French,
         QStringLiteral("ONNX Runtime environment creation failed: bad_alloc"),
         QStringLiteral("Échec de la création de l'environnement ONNX Runtime : bad_alloc")},
        {"a line of an unknown form stays", UiLanguage::Chinese,
         QStringLiteral("  - /opt/ort/libonnxruntime.so.1 without a reason"),
         QStringLiteral("  - /opt/ort/libonnxruntime.so.1 without a reason")},
    };
    for (const Row& row : rows) {
        Tessivo::setConfiguredLanguage(row.language);
        EXPECT_EQ(Tessivo::runtimeFailureInLanguage(row.failure).toStdString(),
                  row.shown.toStdString())
            << row.name;
    }
}

}  // namespace
}  // namespace TessivoTest
