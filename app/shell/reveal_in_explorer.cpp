/*
 * Asks the desktop's file manager over D-Bus to show a file selected, and opens its folder when
 * that does not work.
 */
#include "app/shell/reveal_in_explorer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Tessivo {

void revealInExplorer(const QString& path)
{
    const QFileInfo file(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
                               QStringLiteral("/org/freedesktop/FileManager1"),
                               QStringLiteral("org.freedesktop.FileManager1"), bus);
        // Milliseconds; bounds how long the blocking call below can hold up the caller.
        manager.setTimeout(2000);
        if (manager.isValid()) {
            const QDBusMessage reply = manager.call(
                QStringLiteral("ShowItems"),
                QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()}, QString());
            if (reply.type() == QDBusMessage::ReplyMessage) return;
        }
    }
    // Also reached after an error reply or timeout; for "/a/b.pdf" this opens "/a", without a
    // selection.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

}  // namespace Tessivo
