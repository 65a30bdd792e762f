#include "cli/run/cli_application_setup.h"

#include "cli/run/console_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>

#include <malloc.h>

namespace Tessivo {
namespace {

const char* const kOffscreenPlugin = "/platforms/libqoffscreen.so";

QString programFolder(const char* argv0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.symLinkTarget();
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    return QFileInfo(QFile::decodeName(argv0 != nullptr ? argv0 : "")).path();
}

}  // namespace

void shareAllocatorArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

QString platformForProgramFolder(const QString& programFolder, const QString& qtPluginFolder)
{
    const QString offscreen = QStringLiteral("offscreen");
    if (QFileInfo::exists(programFolder + QLatin1String(kOffscreenPlugin))) return offscreen;
    if (QFileInfo(programFolder + QStringLiteral("/platforms")).isDir()) return {};
    if (QFileInfo::exists(qtPluginFolder + QLatin1String(kOffscreenPlugin))) return offscreen;
    return {};
}

void chooseQtPlatform(const char* argv0)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const QString platform = platformForProgramFolder(
        programFolder(argv0), QLibraryInfo::path(QLibraryInfo::PluginsPath));
    if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform.toUtf8());
}

void routeQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtCriticalMsg && type != QtFatalMsg) return;
        writeStandardError(QStringLiteral("[ERROR] ") + message + QLatin1Char('\n'));
    });
}

void addStampFonts()
{
    static const char* const kFonts[] = {
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    };
    for (const char* font : kFonts) {
        if (QFileInfo::exists(QLatin1String(font)))
            QFontDatabase::addApplicationFont(QLatin1String(font));
    }
}

}  // namespace Tessivo
