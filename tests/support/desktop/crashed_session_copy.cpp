/*
 * Copies the files of a live session and rewrites only the copy's manifest, so the store's own
 * folder is left as it was.
 */
#include "tests/support/desktop/crashed_session_copy.h"

#include "core/imaging/qt/swap/page_swap_store.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace TessivoTest {

Tessivo::RecoverableSession crashedCopyOf(const Tessivo::PageSwapStore& store)
{
    const QString folder = QString::fromStdString(make_temp_dir("TessivoSwap_crashed").string());
    const QDir from(store.sessionFolder());
    for (const QString& name : from.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(from.filePath(name), QDir(folder).filePath(name)))
            << name.toStdString();
    QFile manifest(QDir(folder).filePath(QStringLiteral("recovery_session.json")));
    EXPECT_TRUE(manifest.open(QIODevice::ReadWrite));
    QJsonObject root = QJsonDocument::fromJson(manifest.readAll()).object();
    root.insert(QStringLiteral("pid"), 0);
    // Emptied first, or a shorter new text would leave the end of the old one behind it.
    manifest.resize(0);
    manifest.write(QJsonDocument(root).toJson());
    // Closing flushes the text, which readRecoveryManifest then reads from the folder.
    manifest.close();
    Tessivo::RecoverableSession session;
    EXPECT_TRUE(Tessivo::PageSwapStore::readRecoveryManifest(folder, session));
    session.folderPath = folder;
    return session;
}

}  // namespace TessivoTest
