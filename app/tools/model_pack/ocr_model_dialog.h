// The offline model pack manager: shows whether ONNX Runtime and the recogniser's model files
// are present and downloads a chosen pack into the model folder, one file at a time, each
// verified by size and SHA-256 before it replaces anything.
//
// Run modally by the OCR preferences and the main window's "Models..." command; its result
// is not used (callers refresh their own status afterwards). Builds on the download table,
// the model inventory of the recognition layer and the tokenizer converter. GUI thread only;
// the network is used only when the user presses the download button.
#pragma once

#include "app/tools/model_pack/model_pack_file.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;
class QFile;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace Tessivo {

class OcrModelDialog : public QDialog {
    Q_OBJECT

public:
    // `modelDir` as configured (trimmed here); empty means the recogniser's default folder.
    OcrModelDialog(const QString& modelDir, QWidget* parent = nullptr);
    // Aborts a download in flight; its staging file is removed.
    ~OcrModelDialog() override;

    // Fills the runtime, folder and stage lines and the download button's text.
    void refreshStatus();

private slots:
    void onDownloadClicked();
    void onCancelDownloadClicked();
    void onOpenFolderClicked();

private:
    // What one request shares between its handlers.
    struct Transfer {
        ModelPackFile entry;
        QString target;
        QString staging;
        std::unique_ptr<QFile> file;
        QCryptographicHash hash{QCryptographicHash::Sha256};
        qint64 received = 0;
        bool tooLarge = false;
    };

    void downloadNext();
    void finishDownload(bool success, const QString& message);
    void appendDownloadChunk(Transfer& transfer);
    void updateDownloadProgress(Transfer& transfer, qint64 received, qint64 total);
    void finishFileDownload(const std::shared_ptr<Transfer>& transfer);
    void writeIcrModelsIni(const QString& folder);
    void setRunning(bool running);
    // Selects the first pack and recogniser rows whose files can all be fetched (the table
    // may hold rows not pinned yet); keeps the first rows when none can.
    void preselectObtainablePack();
    // Makes the dialog tall enough for its rows at the current width, so that the progress
    // rows and a long message never squash the combo boxes.
    void growToContents();
    QString positionText() const;

    QString modelDir;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* currentReply = nullptr;
    std::shared_ptr<Transfer> currentTransfer;  // belongs to currentReply
    QList<ModelPackFile> files;
    int currentIndex = -1;
    bool cancelRequested = false;
    QString resolvedModelDir;
    QString packId;
    QString recognizerId;

    QLabel* runtimeLabel = nullptr;
    QLabel* folderLabel = nullptr;
    QLabel* stagesLabel = nullptr;
    QComboBox* packCombo = nullptr;
    QComboBox* recognizerCombo = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* progressLabel = nullptr;
    QPushButton* downloadButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* closeButton = nullptr;

    friend class OcrModelDialogTestAccess;
};

}  // namespace Tessivo
