// "Check for Updates": fetches the release manifest of the download site once, compares its
// version with the running one and offers the installer and the download page as links.
// Nothing is installed or remembered; the request is sent only because the user asked.
//
// Run modally by UpdateCheckFeature; the addresses and the time-out come from the
// download table. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace Tessivo {

class UpdateCheckDialog : public QDialog {
public:
    // Builds the dialog and sends the manifest request for `runningVersion` ("7.9.0").
    UpdateCheckDialog(const QString& runningVersion, QWidget* parent = nullptr);
    ~UpdateCheckDialog() override;

private:
    // The request's finished handler: the verdict, the manifest's details and the buttons.
    void handleUpdateReply(QNetworkReply* reply);
    void cancelOrClose();

    QString runningVersion;
    QString installerUrl;  // empty unless the manifest named an acceptable installer
    bool cancelled = false;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* detailsLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* installerButton = nullptr;
    QPushButton* pageButton = nullptr;
    QPushButton* cancelButton = nullptr;

    friend class UpdateCheckDialogTestAccess;
};

// The manifest's "setupFile" when it is a plain file name (no slash, backslash or ".."),
// else empty.
QString acceptedSetupFile(const QString& setupFile);

}  // namespace Tessivo
