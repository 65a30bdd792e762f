// What the model pack manager says about a model folder before anything is downloaded.

#include "app/tools/model_pack/ocr_model_dialog.h"
#include "tests/app/tools/model_pack/ocr_model_dialog_test_access.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using Tessivo::OcrModelDialog;
using Access = Tessivo::OcrModelDialogTestAccess;

namespace TessivoTest {
namespace {

// Builds OcrModelDialog over a prepared folder and reads back, through Access, what its labels and
// combos say before any download is started. The folder's content has to be in place before the
// dialog is constructed, because the tests read the labels straight after construction without
// asking for a refresh. The prompts member, inherited from DesktopTest, records the folder that
// the dialog asks the desktop to show.
class ModelPackStatusTest : public DesktopTest {};

TEST_F(ModelPackStatusTest, StagesFollowTheFilesPresent)
{
    struct Row {
        const char* name;
        QStringList present;
        const char* stages;
        const char* button;
    };
    const QStringList print = {"ppocr_det.onnx", "ppocr_rec.onnx", "ppocr_rec_dict.txt"};
    const QStringList handwriting = {"hw_trocr_encoder.onnx", "hw_trocr_decoder.onnx",
                                     "hw_trocr_vocab.txt"};
    // The files are created without content, so the expected OK texts rest on presence alone. The
    // second row has the detector and recogniser models but no ppocr_rec_dict.txt, and stage 2
    // must still read Missing.
    const Row rows[] = {
        {"empty",
         {},
         "Stage 1 Detector (PP-OCRv4): Missing  |  Stage 2 Recognizer: Missing  |  "
         "Stage 3 Handwriting (TrOCR): Not Installed",
         "Download & Verify Model Pack"},
        {"recogniser without dictionary",
         {"ppocr_det.onnx", "ppocr_rec.onnx"},
         "Stage 1 Detector (PP-OCRv4): OK  |  Stage 2 Recognizer: Missing  |  Stage 3 "
         "Handwriting (TrOCR): Not Installed",
         "Download & Verify Model Pack"},
        {"full pack", print + handwriting,
         "Stage 1 Detector (PP-OCRv4): OK  |  Stage 2 Recognizer: OK  |  Stage 3 Handwriting "
         "(TrOCR): OK",
         "Re-verify / Update Model Pack"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QDir folder(QString::fromStdString(make_temp_dir(row.name).string()));
        for (const QString& name : row.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        OcrModelDialog dialog(folder.path());
        EXPECT_EQ(Access::stagesText(dialog).toStdString(), row.stages);
        EXPECT_EQ(Access::downloadText(dialog).toStdString(), row.button);
        EXPECT_EQ(Access::folderText(dialog), "Model Directory: " + folder.path());
    }
}

TEST_F(ModelPackStatusTest, OpensOnThePackThatCanBeDownloaded)
{
    // The compiled-in table pins the core PP-OCRv4 files only.
    OcrModelDialog dialog(QString::fromStdString(make_temp_dir("models").string()));
    EXPECT_EQ(Access::packCombo(dialog)->currentData().toString(), "core");
    EXPECT_EQ(Access::recognizerCombo(dialog)->currentData().toString(), "ppocrv4");
}

TEST_F(ModelPackStatusTest, EmptyFolderMeansTheRecognisersDefault)
{
    // With this variable unset, the expected path comes from XDG_DATA_HOME: a value of /tmp/data
    // gives /tmp/data/Tessivo/models.
    unsetenv("TESSIVO_MODELS_DIR");
    const QString expected = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Tessivo/models");
    // Two spaces rather than an empty string, so a blank folder must count as none given.
    OcrModelDialog dialog("  ");
    EXPECT_EQ(Access::folderText(dialog), "Model Directory: " + expected);
    Access::openFolder(dialog);
    EXPECT_TRUE(QDir(expected).exists());
    // Ends the test here when nothing was shown, since first() needs a non-empty list.
    ASSERT_EQ(prompts.shownPaths().size(), 1);
    EXPECT_EQ(prompts.shownPaths().first().first, expected);
}

}  // namespace
}  // namespace TessivoTest
