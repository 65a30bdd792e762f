// The model pack tests' way into OcrModelDialog's state and handlers.
#pragma once

#include "app/tools/model_pack/ocr_model_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace Tessivo {

// Hands the tests OcrModelDialog's widgets and click handlers through static forwarders that hold
// no state of their own. A test picks a pack with choose, starts or stops work with download and
// cancel, then reads the outcome from the label texts, the files list or idle.
class OcrModelDialogTestAccess {
public:
    // Looks items up by their data, not their visible text. An unknown key gives index -1, which
    // clears the combo's selection instead of failing.
    static void choose(OcrModelDialog& d, const QString& pack, const QString& recognizer)
    {
        d.packCombo->setCurrentIndex(d.packCombo->findData(pack));
        d.recognizerCombo->setCurrentIndex(d.recognizerCombo->findData(recognizer));
    }
    static QComboBox* packCombo(OcrModelDialog& d) { return d.packCombo; }
    static QComboBox* recognizerCombo(OcrModelDialog& d) { return d.recognizerCombo; }
    static void download(OcrModelDialog& d) { d.onDownloadClicked(); }
    static void cancel(OcrModelDialog& d) { d.onCancelDownloadClicked(); }
    static void openFolder(OcrModelDialog& d) { d.onOpenFolderClicked(); }
    static bool idle(const OcrModelDialog& d) { return d.downloadButton->isEnabled(); }
    static QString progressText(const OcrModelDialog& d) { return d.progressLabel->text(); }
    static QString stagesText(const OcrModelDialog& d) { return d.stagesLabel->text(); }
    static QString folderText(const OcrModelDialog& d) { return d.folderLabel->text(); }
    static QString downloadText(const OcrModelDialog& d) { return d.downloadButton->text(); }
    static const QList<ModelPackFile>& files(const OcrModelDialog& d) { return d.files; }
};

}  // namespace Tessivo
