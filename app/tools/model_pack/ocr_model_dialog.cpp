/*
 * Shows whether the ONNX runtime and the model files are present, and downloads a chosen model
 * pack one file at a time. A click fixes folder, pack and file list; downloadNext then starts a
 * transfer, finishFileDownload checks and installs it and calls downloadNext again, until the list
 * ends or a step fails and finishDownload reports the outcome. Each body is written to a staging
 * file and hashed on arrival, and replaces the installed file only when the digest matches.
 * currentReply and currentTransfer describe the single transfer in flight, and late progress
 * signals are recognised by comparing with currentTransfer.
 */
#include "app/tools/model_pack/ocr_model_dialog.h"

#include "app/shell/prompts.h"
#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_palette.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/tools/downloads/download_table.h"
#include "app/tools/model_pack/model_pack_manifest.h"
#include "app/tools/model_pack/runtime_failure_text.h"
#include "app/tools/model_pack/trocr_tokenizer.h"
#include "core/recognition/icr_model_inventory.h"
#include "platform/onnx_runtime/onnx_runtime_binding.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace Tessivo {
namespace {

// The core takes the folder as an encoded byte string; inventoryFolder is the way back.
TessivoCore::IcrModelInventory inventoryFor(const QString& modelDir)
{
    return TessivoCore::inspect_model_directory(QFile::encodeName(modelDir).toStdString());
}

// The status display, the open button and the download all take the folder from the inventory
// rather than from modelDir, so they agree on one place.
QString inventoryFolder(const TessivoCore::IcrModelInventory& inventory)
{
    return QFile::decodeName(QByteArray::fromStdString(inventory.modelDir));
}

// Empty when the file cannot be read.
QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    // Upper case, because the result is compared as text with expectedSha256, which is stored in
    // upper case.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString megabytes(qint64 bytes)
{
    // Counts 1048576 bytes to the megabyte, with one decimal: 16252928 bytes give "15.5".
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1);
}

}  // namespace

// Builds the status group, the download group and the buttons, with the controls of a running
// download hidden. The network manager is a child of the dialog and goes with it.
OcrModelDialog::OcrModelDialog(const QString& configuredDir, QWidget* parent)
    : QDialog(parent), modelDir(configuredDir.trimmed()), network(new QNetworkAccessManager(this))
{
    const AppThemeId theme = currentThemeId();
    const ThemePalette palette = themePalette(theme);
    setWindowTitle(QStringLiteral("Neural ICR Offline Model Pack Manager"));
    setMinimumWidth(600);
    setStyleSheet(dialogStyleSheet(theme));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    auto* statusGroup = new QGroupBox(QStringLiteral("1. Runtime & Model Store Status"), this);
    auto* statusLayout = new QVBoxLayout(statusGroup);
    statusLayout->setSpacing(6);
    runtimeLabel = new QLabel(statusGroup);
    runtimeLabel->setWordWrap(true);
    folderLabel = new QLabel(statusGroup);
    folderLabel->setWordWrap(true);
    folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folderLabel->setStyleSheet(
        QStringLiteral("color: %1; font-family: Consolas, monospace; font-size: 11px;")
            .arg(palette.textMuted));
    stagesLabel = new QLabel(statusGroup);
    stagesLabel->setWordWrap(true);
    auto* folderRow = new QHBoxLayout;
    auto* openFolderButton = new QPushButton(QStringLiteral("Open Models Folder"), statusGroup);
    connect(openFolderButton, &QPushButton::clicked, this, &OcrModelDialog::onOpenFolderClicked);
    folderRow->addWidget(openFolderButton);
    folderRow->addStretch();
    statusLayout->addWidget(runtimeLabel);
    statusLayout->addWidget(folderLabel);
    statusLayout->addWidget(stagesLabel);
    statusLayout->addLayout(folderRow);
    layout->addWidget(statusGroup);

    auto* packGroup =
        new QGroupBox(QStringLiteral("2. One-Click Commercial-Safe Model Pack Download"), this);
    auto* form = new QFormLayout(packGroup);
    form->setVerticalSpacing(8);
    packCombo = new QComboBox(packGroup);
    // The item data are the ids handed to the download table and the manifest. The visible text
    // can be reworded freely, the ids cannot.
    packCombo->addItem(
        QStringLiteral("Full Pack (~85 MB — Print + Cursive Handwriting Specialist)"),
        QStringLiteral("full"));
    packCombo->addItem(QStringLiteral("Core Pack (~16 MB — Fast Print & Block Handwriting Only)"),
                       QStringLiteral("core"));
    recognizerCombo = new QComboBox(packGroup);
    recognizerCombo->addItem(
        QStringLiteral("PP-OCRv4 Mobile (Default, Multilingual + English, Apache-2.0)"),
        QStringLiteral("ppocrv4"));
    recognizerCombo->addItem(QStringLiteral("en-PP-OCRv5 Mobile (English-Optimized, Apache-2.0)"),
                             QStringLiteral("en-ppocrv5"));
    // Needs both combos filled, as it walks through their item data.
    preselectObtainablePack();
    form->addRow(QStringLiteral("Model Pack:"), packCombo);
    form->addRow(QStringLiteral("Recognizer:"), recognizerCombo);
    auto* note = new QLabel(
        QStringLiteral("All downloaded weights are Apache-2.0 (PaddleOCR) or MIT "
                       "(TrOCR-small-handwritten) and verified via SHA-256 before staging. 100% "
                       "offline inference after download."),
        packGroup);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(palette.textMuted));
    form->addRow(note);
    progressBar = new QProgressBar(packGroup);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    form->addRow(QStringLiteral("Progress:"), progressBar);
    progressBar->setVisible(false);
    form->labelForField(progressBar)->setVisible(false);
    progressLabel = new QLabel(packGroup);
    progressLabel->setWordWrap(true);
    progressLabel->setVisible(false);
    form->addRow(progressLabel);
    layout->addWidget(packGroup);

    auto* buttons = new QHBoxLayout;
    downloadButton = new QPushButton(QStringLiteral("Download & Verify Model Pack"), this);
    downloadButton->setObjectName(QStringLiteral("primaryActionBtn"));
    connect(downloadButton, &QPushButton::clicked, this, &OcrModelDialog::onDownloadClicked);
    cancelButton = new QPushButton(QStringLiteral("Cancel Download"), this);
    cancelButton->setVisible(false);
    connect(cancelButton, &QPushButton::clicked, this, &OcrModelDialog::onCancelDownloadClicked);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(downloadButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Comes last because it writes to the three status labels and to the download button, which
    // must all exist.
    refreshStatus();
}

OcrModelDialog::~OcrModelDialog()
{
    if (currentReply == nullptr) return;
    // Handlers must not run on a half-destroyed dialog: abort quietly and clean up here.
    QNetworkReply* reply = currentReply;
    currentReply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    // finishFileDownload no longer runs for this transfer, so its partial file is removed here. It
    // is closed first, since Windows does not delete a file that is still open.
    if (currentTransfer) {
        currentTransfer->file->close();
        QFile::remove(currentTransfer->staging);
    }
}

// Reads the runtime and the folder afresh each time; called on opening and at the end of a run,
// when files may have changed.
void OcrModelDialog::refreshStatus()
{
    QString runtimeError;
    bool runtimeReady = false;
    {
        // The failure text is fetched under the same lock as the load attempt, so that it belongs
        // to this attempt. The lock ends before the folder is inspected.
        std::lock_guard<std::mutex> lock(TessivoCore::runtime_mutex());
        runtimeReady = TessivoCore::load_onnx_runtime(std::string()) != nullptr;
        if (!runtimeReady)
            runtimeError = QString::fromStdString(TessivoCore::onnx_runtime_last_failure());
    }
    // The core writes it in English; the label's own words are translated as it is shown.
    runtimeError = runtimeFailureInLanguage(runtimeError);
    const TessivoCore::IcrModelInventory inventory = inventoryFor(modelDir);
    runtimeLabel->setText(runtimeReady
                              ? QStringLiteral("ONNX Runtime (DirectML + CPU): READY")
                              : QStringLiteral("ONNX Runtime: UNAVAILABLE (%1)").arg(runtimeError));
    folderLabel->setText(QStringLiteral("Model Directory: %1")
                             .arg(QDir::toNativeSeparators(inventoryFolder(inventory))));
    const QString ok = QStringLiteral("OK");
    const QString missing = QStringLiteral("Missing");
    // Print recognition needs all three files. With detector and recognizer but no dictionary,
    // stage 2 shows as missing and the button offers a download instead of an update. The
    // handwriting models do not count, because the core pack does without them.
    const bool printReady =
        inventory.hasDetector && inventory.hasRecognizer && inventory.hasDictionary;
    stagesLabel->setText(
        QStringLiteral("Stage 1 Detector (PP-OCRv4): %1  |  Stage 2 Recognizer: %2  |  Stage 3 "
                       "Handwriting (TrOCR): %3")
            .arg(inventory.hasDetector ? ok : missing,
                 inventory.hasRecognizer && inventory.hasDictionary ? ok : missing,
                 inventory.hasHandwriting ? ok : QStringLiteral("Not Installed")));
    downloadButton->setText(printReady ? QStringLiteral("Re-verify / Update Model Pack")
                                       : QStringLiteral("Download & Verify Model Pack"));
}

void OcrModelDialog::onOpenFolderClicked()
{
    const QString folder = inventoryFolder(inventoryFor(modelDir));
    // Creates the folder first, so that there is something to show before any download.
    QDir().mkpath(folder);
    prompts().showPath(folder, false);
}

void OcrModelDialog::onDownloadClicked()
{
    // Folder, ids and file list are stored for the whole run, so every file and the manifest use
    // the same choice.
    resolvedModelDir = inventoryFolder(inventoryFor(modelDir));
    if (!QDir().mkpath(resolvedModelDir)) {
        showMessage(this, QMessageBox::Warning, QStringLiteral("Folder Error"),
                    QStringLiteral("Could not create model directory:\n%1")
                        .arg(QDir::toNativeSeparators(resolvedModelDir)));
        return;
    }
    packId = packCombo->currentData().toString();
    recognizerId = recognizerCombo->currentData().toString();
    files = modelPackFiles(packId, recognizerId);
    // downloadNext advances before it reads the list, so -1 makes it begin with file 0.
    currentIndex = -1;
    cancelRequested = false;
    setRunning(true);
    downloadNext();
}

void OcrModelDialog::onCancelDownloadClicked()
{
    // Set before the abort, because the finished handler that the abort triggers reads it to tell
    // a cancellation from a stall. With no reply in flight, the next downloadNext sees the flag.
    cancelRequested = true;
    if (currentReply != nullptr) currentReply->abort();
}

// Selects the first pair the download table can supply. Packs are the outer loop, so the full pack
// is tried with both recognizers before the core pack; if no pair is obtainable, the selection
// stays as it was.
void OcrModelDialog::preselectObtainablePack()
{
    for (int pack = 0; pack < packCombo->count(); ++pack) {
        for (int recognizer = 0; recognizer < recognizerCombo->count(); ++recognizer) {
            if (!modelPackObtainable(packCombo->itemData(pack).toString(),
                                     recognizerCombo->itemData(recognizer).toString()))
                continue;
            packCombo->setCurrentIndex(pack);
            recognizerCombo->setCurrentIndex(recognizer);
            return;
        }
    }
}

// Only ever makes the dialog taller, so a size chosen by the user is not reduced.
void OcrModelDialog::growToContents()
{
    // Applies pending changes first, such as labels just shown or given new text; otherwise the
    // sizes asked for below would be out of date.
    layout()->activate();
    // Wrapped labels get taller as the dialog gets narrower, so the height is asked for at the
    // present width, and the larger of that and the plain size hint is used.
    const int wrapped = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : 0;
    const int needed = std::max(wrapped, layout()->totalSizeHint().height());
    if (height() < needed) resize(width(), needed);
}

// Locks the choices and the close button during a run. The progress controls are shown at the
// start but not hidden at the end, so the outcome stays readable.
void OcrModelDialog::setRunning(bool running)
{
    downloadButton->setEnabled(!running);
    packCombo->setEnabled(!running);
    recognizerCombo->setEnabled(!running);
    closeButton->setEnabled(!running);
    cancelButton->setVisible(running);
    if (running) {
        progressBar->setVisible(true);
        progressLabel->setVisible(true);
        growToContents();
    }
}

QString OcrModelDialog::positionText() const
{
    // currentIndex counts from 0 and the display from 1: index 1 of 5 files reads "[2/5]".
    return QStringLiteral("[%1/%2]").arg(currentIndex + 1).arg(files.size());
}

// Takes one step through the list: ends the run when cancelled or done, skips a file that is
// already installed, or starts a transfer and returns. The rest then happens in the reply's
// handlers.
void OcrModelDialog::downloadNext()
{
    if (cancelRequested) {
        finishDownload(false, QStringLiteral("Download canceled."));
        return;
    }
    ++currentIndex;
    if (currentIndex >= files.size()) {
        // Written only after the last file has passed, so the manifest does not describe a
        // half-finished run.
        writeIcrModelsIni(resolvedModelDir);
        finishDownload(true,
                       QStringLiteral("All Neural ICR models downloaded and SHA-256 verified."));
        return;
    }

    auto transfer = std::make_shared<Transfer>();
    transfer->entry = files.at(currentIndex);
    transfer->target = QDir(resolvedModelDir).filePath(transfer->entry.fileName);
    // A missing or unreadable target hashes to an empty string and so never matches. The tokenizer
    // source is excluded because it is deleted after conversion; it is fetched again on each run.
    if (!transfer->entry.convertTokenizer &&
        fileSha256(transfer->target) == transfer->entry.expectedSha256) {
        progressLabel->setText(QStringLiteral("%1 %2 already verified (cached)")
                                   .arg(positionText(), transfer->entry.fileName));
        progressBar->setRange(0, 100);
        progressBar->setValue(100);
        // Calls itself for the next file; the depth is bounded by the length of the list.
        downloadNext();
        return;
    }

    // Staged beside the target, so the final rename stays within one folder. A leftover from an
    // interrupted run is removed rather than resumed, since the digest has to cover the body from
    // its first byte.
    transfer->staging = transfer->target + QStringLiteral(".part");
    QFile::remove(transfer->staging);
    transfer->file = std::make_unique<QFile>(transfer->staging);
    if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        finishDownload(false, QStringLiteral("Cannot write file: %1").arg(transfer->staging));
        return;
    }
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressLabel->setText(
        QStringLiteral("%1 Downloading %2...").arg(positionText(), transfer->entry.fileName));

    QNetworkRequest request(QUrl(transfer->entry.url, QUrl::TolerantMode));
    // Follows redirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TessivoEnterprise/7.9.0"));
    // A server that stops sending would otherwise hold the dialog in its busy state forever.
    request.setTransferTimeout(modelDownloadStallTimeoutMs());
    currentTransfer = transfer;
    currentReply = network->get(request);
    // Each handler holds its own shared pointer, so the Transfer outlives the reset of
    // currentTransfer while a handler still uses it.
    connect(currentReply, &QNetworkReply::readyRead, this,
            [this, transfer] { appendDownloadChunk(*transfer); });
    connect(currentReply, &QNetworkReply::downloadProgress, this,
            [this, transfer](qint64 received, qint64 total) {
                updateDownloadProgress(*transfer, received, total);
            });
    connect(currentReply, &QNetworkReply::finished, this,
            [this, transfer] { finishFileDownload(transfer); });
}

// Moves the bytes that have arrived into the staging file and the digest. Both must receive the
// same bytes in the same order, or the final comparison says nothing about the file.
void OcrModelDialog::appendDownloadChunk(Transfer& transfer)
{
    if (currentTransfer.get() != &transfer || transfer.tooLarge) return;
    const QByteArray data = currentReply->readAll();
    if (data.isEmpty()) return;
    // The digest is checked only at the end; the size cap keeps a wrong or hostile server from
    // filling the disk before then.
    if (transfer.received + data.size() > transfer.entry.expectedBytes) {
        // Set before abort(), whose finished handler reads it to choose the message. That handler
        // also clears currentReply, so nothing may use it afterwards. With 100 bytes expected and
        // 90 received, 10 more pass and 11 end the transfer.
        transfer.tooLarge = true;
        currentReply->abort();
        return;
    }
    transfer.received += data.size();
    transfer.file->write(data);
    transfer.hash.addData(data);
}

void OcrModelDialog::updateDownloadProgress(Transfer& transfer, qint64 received, qint64 total)
{
    // Signals the reply queued before it finished must not overwrite the run's outcome.
    if (currentTransfer.get() != &transfer) return;
    // An announced length above the expected size ends the transfer at once, without waiting for
    // the excess to arrive.
    if (total > transfer.entry.expectedBytes) {
        transfer.tooLarge = true;
        currentReply->abort();
        return;
    }
    // The total is -1 when the server gives no length. The range 0 to 0 turns the bar into a busy
    // indicator, and the return avoids a division by zero below.
    if (total < 1) {
        progressBar->setRange(0, 0);
        return;
    }
    progressBar->setRange(0, 100);
    // Multiplied before dividing, as integer division would otherwise give 0 until the end: 5 of
    // 20 gives 25.
    progressBar->setValue(static_cast<int>(received * 100 / total));
    progressLabel->setText(
        QStringLiteral("%1 Downloading %2 (%3 / %4 MB)...")
            .arg(positionText(), transfer.entry.fileName, megabytes(received), megabytes(total)));
}

// Ends one transfer: collects the last bytes, picks the first failure that applies, checks the
// digest, installs the file and moves on. Each failure removes the staging file and stops the run;
// files installed earlier stay and are skipped as verified next time.
void OcrModelDialog::finishFileDownload(const std::shared_ptr<Transfer>& transfer)
{
    QNetworkReply* reply = currentReply;
    // Cleared before anything else, so that a progress signal still on its way finds no current
    // transfer and is ignored.
    currentReply = nullptr;
    currentTransfer.reset();
    QNetworkReply::NetworkError error = QNetworkReply::UnknownNetworkError;
    QString errorText = QStringLiteral("Unknown network error");
    if (reply != nullptr) {
        reply->disconnect(this);
        // An aborted reply is closed and has nothing left to read.
        if (!transfer->tooLarge && reply->isOpen()) {
            // Bytes may have arrived since the last readyRead, so the remainder goes through the
            // same size limit, file and digest as the chunks before it.
            const QByteArray rest = reply->readAll();
            if (transfer->received + rest.size() > transfer->entry.expectedBytes) {
                transfer->tooLarge = true;
            } else if (!rest.isEmpty()) {
                transfer->received += rest.size();
                transfer->file->write(rest);
                transfer->hash.addData(rest);
            }
        }
        error = reply->error();
        errorText = reply->errorString();
        // Deleted later, not directly, because this runs inside the reply's own finished signal.
        reply->deleteLater();
    }
    // Pushes buffered bytes out before the error state is read, so a disk that fills up at this
    // point is noticed. The digest is taken from the received bytes, not from the file, and would
    // not reveal a failed write.
    transfer->file->flush();
    const bool written = transfer->file->error() == QFileDevice::NoError;
    transfer->file->close();

    const QString& name = transfer->entry.fileName;
    QString failure;
    // The order matters: a cancellation and an oversized body both end in an abort and also report
    // OperationCanceledError. Only when neither flag is set does that error mean that the transfer
    // timeout struck.
    if (cancelRequested) {
        failure = QStringLiteral("Download canceled.");
    } else if (transfer->tooLarge) {
        failure = QStringLiteral(
                      "Download failed for %1: the server sent more than the expected "
                      "%2 bytes.")
                      .arg(name)
                      .arg(transfer->entry.expectedBytes);
    } else if (error == QNetworkReply::OperationCanceledError ||
               error == QNetworkReply::TimeoutError) {
        failure = QStringLiteral("Download failed for %1: no data received for %2 seconds.")
                      .arg(name, QString::number(modelDownloadStallTimeoutMs() / 1000.0));
    } else if (error != QNetworkReply::NoError) {
        failure = QStringLiteral("Download failed for %1: %2").arg(name, errorText);
    } else if (!written) {
        failure = QStringLiteral("Cannot write file: %1").arg(transfer->staging);
    }
    if (!failure.isEmpty()) {
        QFile::remove(transfer->staging);
        finishDownload(false, failure);
        return;
    }

    // Also catches a body that is too short, as the size check only limits it upwards.
    const QString actual = QString::fromLatin1(transfer->hash.result().toHex().toUpper());
    if (actual != transfer->entry.expectedSha256) {
        QFile::remove(transfer->staging);
        finishDownload(false, QStringLiteral("SHA-256 mismatch for %1.\nExpected: %2\nActual: %3")
                                  .arg(name, transfer->entry.expectedSha256, actual));
        return;
    }

    // One rename over the installed file: it is never removed before its replacement is in.
    std::error_code renameError;
    // Replaces an existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile::encodeName(transfer->staging).toStdString(),
                            QFile::encodeName(transfer->target).toStdString(), renameError);
    if (renameError) {
        QFile::remove(transfer->staging);
        finishDownload(false,
                       QStringLiteral("Failed to stage verified file: %1").arg(transfer->target));
        return;
    }

    if (transfer->entry.convertTokenizer) {
        QString convertError;
        const bool converted =
            convertTrocrTokenizer(transfer->target, resolvedModelDir, &convertError);
        // Removed whether or not the conversion worked: the download is only its input and is not
        // a model file.
        QFile::remove(transfer->target);
        if (!converted) {
            finishDownload(false, convertError);
            return;
        }
    }
    downloadNext();
}

// The common end of a run, whether it succeeded, failed or was cancelled. The controls are
// released and the status is read again before any message box opens, so the dialog behind the box
// already shows the result.
void OcrModelDialog::finishDownload(bool success, const QString& message)
{
    setRunning(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(success ? 100 : 0);
    progressLabel->setText(message);
    refreshStatus();
    growToContents();
    // A cancellation gets no box; the label alone reports what the user has just asked for.
    if (success)
        showMessage(this, QMessageBox::Information, QStringLiteral("Neural ICR Models Ready"),
                    message);
    else if (!cancelRequested)
        showMessage(this, QMessageBox::Warning, QStringLiteral("Model Download Failed"), message);
}

void OcrModelDialog::writeIcrModelsIni(const QString& folder)
{
    QFile manifest(QDir(folder).filePath(QStringLiteral("icr_models.ini")));
    // A manifest that cannot be opened for writing does not fail the run, as the models are
    // installed by then.
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    manifest.write(
        modelPackManifestText(packId, recognizerId, files, QDateTime::currentDateTimeUtc()));
}

}  // namespace Tessivo
