/*
 * Builds the update dialog and sends the manifest request from the constructor, so the check is
 * under way before the dialog is shown. The reply lands in handleUpdateReply, which turns it into
 * a failure text, a manifest problem, an up-to-date verdict or a newer release with buttons. The
 * member reply is the shared state: non-null while the request is unhandled, null afterwards, and
 * both cancelOrClose and the destructor go by it. The flag cancelled tells a user's cancel apart
 * from a time-out, since both arrive as the same network error.
 */
#include "app/tools/update_check/update_check_dialog.h"

#include "app/shell/theme/app_theme_id.h"
#include "app/shell/theme/theme_style_sheets.h"
#include "app/shell/translation/ui_text_translation.h"
#include "app/tools/downloads/download_table.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace Tessivo {
namespace {

// A missing key or a value that is not a JSON string gives an empty text: "version": 7.9 as a
// number reads as no version at all.
QString trimmedString(const QJsonObject& manifest, const char* key)
{
    return manifest.value(QLatin1String(key)).toString().trimmed();
}

}  // namespace

QString acceptedSetupFile(const QString& setupFile)
{
    // The dots are refused wherever they stand, so "../Setup.exe" and "Setup..exe" both give an
    // empty result, while "Setup-7.9.1.exe" comes back unchanged. An empty name stays empty, so
    // the caller needs one isEmpty test for both cases.
    if (setupFile.contains(QLatin1Char('/')) || setupFile.contains(QLatin1Char('\\')) ||
        setupFile.contains(QLatin1String("..")))
        return {};
    return setupFile;
}

UpdateCheckDialog::UpdateCheckDialog(const QString& version, QWidget* parent)
    : QDialog(parent), runningVersion(version), network(new QNetworkAccessManager(this))
{
    setWindowTitle(QStringLiteral("Check for Updates"));
    setMinimumWidth(480);
    setStyleSheet(dialogStyleSheet(currentThemeId()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);

    auto* heading = new QLabel(
        QStringLiteral("<b>Tessivo® Razizizode v%1</b>").arg(runningVersion.toHtmlEscaped()), this);
    heading->setStyleSheet(QStringLiteral("font-size: 14px;"));
    // The product name and version read the same in every language.
    heading->setProperty("_tq_no_translate", true);
    layout->addWidget(heading);
    const QString manifestUrl = updateManifestUrl();
    statusLabel =
        new QLabel(translateUiText(QStringLiteral("Checking %1...")).arg(manifestUrl), this);
    statusLabel->setWordWrap(true);
    layout->addWidget(statusLabel);
    detailsLabel = new QLabel(this);
    detailsLabel->setWordWrap(true);
    detailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailsLabel->setVisible(false);
    layout->addWidget(detailsLabel);
    progressBar = new QProgressBar(this);
    // Equal bounds of 0 make Qt show a busy indicator, as no progress figure is tracked here.
    progressBar->setRange(0, 0);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(8);
    layout->addWidget(progressBar);

    auto* buttons = new QHBoxLayout;
    installerButton = new QPushButton(QStringLiteral("Download Installer (.exe)"), this);
    installerButton->setVisible(false);
    pageButton = new QPushButton(QStringLiteral("Open Download Page"), this);
    pageButton->setVisible(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(installerButton);
    buttons->addWidget(pageButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // installerUrl is read at the click, not here, where it is still empty; handleUpdateReply
    // fills it later.
    connect(installerButton, &QPushButton::clicked, this, [this] {
        if (!installerUrl.isEmpty()) QDesktopServices::openUrl(QUrl(installerUrl));
    });
    connect(pageButton, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(updateDownloadPageUrl())); });
    connect(cancelButton, &QPushButton::clicked, this, &UpdateCheckDialog::cancelOrClose);

    QNetworkRequest request{QUrl(manifestUrl)};
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("TessivoEnterprise/%1").arg(runningVersion));
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(updateCheckTimeoutMs());
    reply = network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this] { handleUpdateReply(reply); });
}

UpdateCheckDialog::~UpdateCheckDialog()
{
    // Child objects are destroyed by the base class after this class's members are gone. Cutting
    // the connection first keeps a finished signal sent during that teardown from running the
    // handler on a half-destroyed dialog.
    if (reply != nullptr) reply->disconnect(this);
}

void UpdateCheckDialog::cancelOrClose()
{
    if (reply != nullptr && reply->isRunning()) {
        // Set before abort(), which makes the reply emit finished: handleUpdateReply must already
        // see the flag, or it would report the cancel as a time-out.
        cancelled = true;
        reply->abort();
    }
    reject();
}

void UpdateCheckDialog::handleUpdateReply(QNetworkReply* finished)
{
    // From here on the button only closes. The reply is in the middle of its own signal, so it is
    // released with deleteLater and stays readable through finished until this handler returns.
    reply = nullptr;
    finished->deleteLater();
    progressBar->setVisible(false);
    // Texts set from here on come after the dialog's translation pass: each is translated
    // as it is set.
    cancelButton->setText(translateUiText(QStringLiteral("Close")));

    if (finished->error() != QNetworkReply::NoError) {
        if (cancelled) return;
        // The transfer time-out ends the request as "cancelled" too; the user did not cancel,
        // so it is reported like any other failure to reach the site.
        QString reason = finished->errorString();
        // Dividing by 1000.0 keeps fractions: 2500 ms reads as 2.5 seconds, 15000 ms as 15.
        if (finished->error() == QNetworkReply::OperationCanceledError)
            reason = QStringLiteral("No answer within %1 seconds.")
                         .arg(QString::number(updateCheckTimeoutMs() / 1000.0));
        statusLabel->setText(translateUiText(
            QStringLiteral("Unable to check for updates (offline or network blocked).")));
        detailsLabel->setText(
            QStringLiteral("<span style='color:#64748b;'>%1</span>").arg(reason.toHtmlEscaped()));
        detailsLabel->setVisible(true);
        return;
    }

    const QJsonDocument document = QJsonDocument::fromJson(finished->readAll());
    // Malformed or empty data gives a null document, which fails this test just as a top-level
    // array does.
    if (!document.isObject()) {
        statusLabel->setText(
            translateUiText(QStringLiteral("Update manifest could not be parsed.")));
        return;
    }
    const QJsonObject manifest = document.object();
    const QString latest = trimmedString(manifest, "version");
    const QString released = trimmedString(manifest, "released");
    const QString setupFile = trimmedString(manifest, "setupFile");
    // Only a JSON number counts; a quoted "84.5" becomes 0 and the size line is left out.
    const QJsonValue sizeValue = manifest.value(QLatin1String("setupSizeMB"));
    const double sizeMb = sizeValue.isDouble() ? sizeValue.toDouble() : 0.0;
    const QString sha256 = trimmedString(manifest, "setupSha256");
    if (latest.isEmpty()) {
        statusLabel->setText(
            translateUiText(QStringLiteral("Update manifest is missing version information.")));
        return;
    }

    // Versions compare segment by segment as numbers: 7.10.0 against a running 7.9.0 gives a
    // positive result because 10 exceeds 9, where plain text order would say the opposite.
    const int comparison = QVersionNumber::compare(QVersionNumber::fromString(latest),
                                                   QVersionNumber::fromString(runningVersion));
    const QString installer = acceptedSetupFile(setupFile);
    if (!installer.isEmpty()) installerUrl = updateInstallerUrl(installer);

    QStringList lines;
    lines << QStringLiteral("<b>%1:</b> v%2")
                 .arg(translateUiText(QStringLiteral("Latest Release")), latest.toHtmlEscaped());
    if (!released.isEmpty())
        lines << QStringLiteral("<b>%1:</b> %2")
                     .arg(translateUiText(QStringLiteral("Release Date")),
                          released.toHtmlEscaped());
    if (sizeMb > 0)
        lines << QStringLiteral("<b>%1:</b> %2 MB")
                     .arg(translateUiText(QStringLiteral("Installer Size")),
                          QString::number(sizeMb, 'f', 2));
    if (!sha256.isEmpty())
        lines << QStringLiteral("<b>SHA-256:</b> <code>%1</code>").arg(sha256.toHtmlEscaped());
    detailsLabel->setText(lines.join(QStringLiteral("<br/>")));
    detailsLabel->setVisible(true);

    // Zero or less covers equal versions and a running build ahead of the manifest, such as 7.10.0
    // against 7.9.0. The details stay visible, but both link buttons stay hidden.
    if (comparison < 1) {
        statusLabel->setText(
            QStringLiteral("<span style='color:#2563eb; font-weight:600;'>%1</span>")
                .arg(translateUiText(QStringLiteral("You are running the latest version."))));
        return;
    }
    statusLabel->setText(QStringLiteral("<span style='color:#059669; font-weight:600;'>%1</span>")
                             .arg(translateUiText(QStringLiteral(
                                 "A newer version of Tessivo® Razizizode is available."))));
    installerButton->setVisible(!installerUrl.isEmpty());
    pageButton->setVisible(true);
}

}  // namespace Tessivo
