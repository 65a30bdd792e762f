// The files written beside a downloaded pack: the tokenizer's vocabulary and settings, and
// the pack manifest.

#include "app/tools/model_pack/trocr_tokenizer.h"
#include "app/tools/model_pack/model_pack_manifest.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace TessivoTest {
namespace {

// Checks the two writers that finish a downloaded pack: convertTrocrTokenizer, which turns the
// tokenizer's JSON into a vocabulary with one piece per line plus a settings file, and
// modelPackManifestText, which returns the manifest as bytes. The converter's output and the full
// manifest are compared byte for byte, so line ends and key order count. readAll gives an empty
// array when a file cannot be opened, so a missing output fails against a non-empty expected text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TrocrTokenizer, ConvertsTheVocabularyOrSaysWhyNot)
{
    struct Row {
        const char* name;
        QByteArray json;  // empty: no tokenizer file at all
        // nullptr means that the conversion must fail with the row's error and leave no vocabulary
        // file.
        const char* vocab;
        const char* error;
    };
    // A piece's line has to match its place in the JSON list. In the second row "b", [] and [7]
    // each become an empty line, which keeps the fifth entry on the fifth line; its \r and \n turn
    // into one space each, as a real line break would shift what follows.
    const Row rows[] = {
        {"pieces with scores", R"({"model":{"vocab":[["<s>",0],["\u2581a",-1]]}})",
         "<s>\n\u2581a\n", ""},
        {"entries that are not pieces keep their lines",
         R"({"model":{"vocab":[["a",0],"b",[],[7],["c\r\nd",1]]}})", "a\n\n\n\nc  d\n", ""},
        {"vocabulary of another model", R"({"model":{"vocab":{"a":0}}})", nullptr,
         "TrOCR tokenizer.json has an empty vocabulary."},
        {"empty vocabulary", R"({"model":{"vocab":[]}})", nullptr,
         "TrOCR tokenizer.json has an empty vocabulary."},
        {"not an object", "[1,2]", nullptr, "Invalid TrOCR tokenizer.json format."},
        {"truncated", R"({"model":{"vocab":[["a",)", nullptr,
         "Invalid TrOCR tokenizer.json format."},
        {"missing file", "", nullptr, "Cannot open downloaded TrOCR tokenizer.json."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QDir folder(QString::fromStdString(make_temp_dir(row.name).string()));
        const QString tokenizer = folder.filePath("_trocr_tokenizer.json");
        if (!row.json.isEmpty()) {
            // The inner scope closes the file, so the JSON has been flushed before the converter
            // opens it.
            QFile file(tokenizer);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.json);
        }
        QString error;
        const bool converted = Tessivo::convertTrocrTokenizer(tokenizer, folder.path(), &error);
        EXPECT_EQ(error.toStdString(), row.error);
        EXPECT_EQ(converted, row.vocab != nullptr);
        if (row.vocab == nullptr) {
            EXPECT_FALSE(folder.exists("hw_trocr_vocab.txt"));
            continue;
        }
        EXPECT_EQ(readAll(folder.filePath("hw_trocr_vocab.txt")), QByteArray(row.vocab));
        EXPECT_EQ(readAll(folder.filePath("hw_trocr.ini")),
                  QByteArray("[trocr]\nimage_size=384\nmean=0.5\nstd=0.5\n"
                             "decoder_start_token_id=2\nbos_token_id=0\neos_token_id=2\n"
                             "pad_token_id=1\nmax_new_tokens=64\nword_piece_marker=U+2581\n"));
        EXPECT_EQ(readAll(tokenizer), row.json) << "the tokenizer is left for the caller";
    }
}

TEST(ModelPackManifest, ListsLicencesAndKeptFiles)
{
    // The true on the tokenizer marks a file that is not kept, and the expected [sha256] section
    // omits it. A different letter for each hash makes a mix-up visible.
    const QList<Tessivo::ModelPackFile> files = {
        {"ppocr_det.onnx", "https://a/1", QString(64, 'A'), 1, false},
        {"_trocr_tokenizer.json", "https://a/2", QString(64, 'B'), 1, true},
        {"hw_trocr_encoder.onnx", "https://a/3", QString(64, 'C'), 1, false},
    };
    const QDateTime staged(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const QByteArray full = Tessivo::modelPackManifestText("full", "en-ppocrv5", files, staged);
    EXPECT_EQ(full,
              "[pack]\nname=Tessivo Offline Neural ICR\npack_version=1\npack=full\n"
              "recognizer=en-ppocrv5\nstaged_utc=2026-03-04T05:06:07Z\n[licenses]\n"
              "ppocr_det.onnx=Apache-2.0 (PaddlePaddle/PaddleOCR PP-OCRv4, ONNX via RapidOCR)\n"
              "ppocr_rec.onnx=Apache-2.0 (PaddlePaddle/PaddleOCR)\n"
              "hw_trocr_*.onnx=MIT (microsoft/unilm TrOCR-small-handwritten, ONNX via Xenova)\n"
              "[sha256]\nppocr_det.onnx=" +
                  QByteArray(64, 'A') + "\nhw_trocr_encoder.onnx=" + QByteArray(64, 'C') + "\n");
    // The file list is the same, handwriting encoder included, so the missing licence line must
    // follow from the pack name and not from the list.
    const QByteArray core = Tessivo::modelPackManifestText("core", "ppocrv4", files, staged);
    EXPECT_FALSE(core.contains("hw_trocr_*.onnx"));
    EXPECT_TRUE(core.contains("pack=core\n"));
}

}  // namespace
}  // namespace TessivoTest
