// Recovery manifest of PageSwapStore: "recovery_session.json", written by the desktop's
// autosave and read by the sweep, the recovery search and the restore.
#include "core/imaging/qt/swap/page_swap_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace Tessivo {
namespace {

// A manifest of a few thousand pages is well below this; anything larger is not ours.
constexpr qint64 kMaxManifestBytes = 64 * 1024 * 1024;
// A page's entry counts 19 in json_value_bound, and 5 more for each redaction: this leaves
// room for hundreds of redactions on every page.
constexpr qint64 kMaxValuesPerPage = 4096;
constexpr int kMaxSide = 32768;
constexpr int kMaxNameLength = 255;
constexpr int kMinDpi = 50;
constexpr int kMaxDpi = 2400;

QJsonObject page_to_json(const RecoverablePage& page)
{
    QJsonObject object{
        {QStringLiteral("swapId"), page.swapId},
        {QStringLiteral("sourceName"), page.sourceName},
        {QStringLiteral("sourceStem"), page.sourceStem},
        {QStringLiteral("pageWidth"), page.pageWidth},
        {QStringLiteral("pageHeight"), page.pageHeight},
        {QStringLiteral("tLight"), page.tLight},
        {QStringLiteral("tMedium"), page.tMedium},
        {QStringLiteral("tDark"), page.tDark},
        {QStringLiteral("isBlankCandidate"), page.isBlankCandidate},
        {QStringLiteral("hasPatchHeader"), page.hasPatchHeader},
        {QStringLiteral("splitBefore"), page.splitBefore},
        {QStringLiteral("customDocName"), page.customDocName},
        {QStringLiteral("styleIndex"), page.styleIndex},
        {QStringLiteral("strokeIndex"), page.strokeIndex},
        {QStringLiteral("despeckleIndex"), page.despeckleIndex},
        {QStringLiteral("currentThreshold"), page.currentThreshold},
        {QStringLiteral("dpi"), page.dpi},
        {QStringLiteral("hasBeenRedacted"), page.hasBeenRedacted},
        {QStringLiteral("scanTurns"), page.scanTurns},
    };
    if (!page.redactionRects.isEmpty()) {
        QJsonArray rects;
        for (const QRect& r : page.redactionRects)
            rects.append(QJsonObject{{QStringLiteral("x"), r.left()},
                                     {QStringLiteral("y"), r.top()},
                                     {QStringLiteral("w"), r.right() - r.left() + 1},
                                     {QStringLiteral("h"), r.bottom() - r.top() + 1}});
        object.insert(QStringLiteral("redactionRects"), rects);
    }
    return object;
}

// A name read from disk may end up in an output file name or on screen: one with a path
// separator, a control character or an absurd length is replaced by the default.
QString safe_name(const QJsonValue& value, const QString& fallback)
{
    const QString name = value.toString(fallback);
    if (name.size() > kMaxNameLength || name == u"." || name == u"..") return fallback;
    const bool unsafe = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
    return unsafe ? fallback : name;
}

int clamped_int(const QJsonValue& value, int fallback, int low, int high)
{
    return std::clamp(value.toInt(fallback), low, high);
}

// The commas, braces and brackets of the JSON text outside strings, counted without
// parsing: every value but the first follows one of them.
qint64 json_value_bound(const QByteArray& text)
{
    qint64 count = 0;
    bool inString = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == '{' || c == '[') {
            ++count;
        }
    }
    return count;
}

// The ids that have a state or a pristine file, named as the store names them (plain
// decimal, exact case), from one listing of the folder rather than two look-ups per entry.
QSet<qint64> ids_with_page_files(const QString& folder)
{
    QSet<qint64> ids;
    const QStringList names = QDir(folder).entryList(
        {QStringLiteral("state_*.tqpage"), QStringLiteral("pristine_*.tqraw")},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const bool state = name.startsWith(u"state_") && name.endsWith(u".tqpage");
        const bool pristine = name.startsWith(u"pristine_") && name.endsWith(u".tqraw");
        if (!state && !pristine) continue;
        const qsizetype prefix = state ? 6 : 9;
        const QString middle = name.mid(prefix, name.size() - prefix - (state ? 7 : 6));
        bool number = false;
        const qint64 id = middle.toLongLong(&number);
        if (number && id > 0 && middle == QString::number(id)) ids.insert(id);
    }
    return ids;
}

RecoverablePage page_from_json(const QJsonObject& object, qint64 id)
{
    RecoverablePage page;
    page.swapId = id;
    page.sourceName = safe_name(object.value(u"sourceName"), {});
    page.sourceStem = safe_name(object.value(u"sourceStem"), {});
    page.pageWidth = clamped_int(object.value(u"pageWidth"), 0, 0, kMaxSide);
    page.pageHeight = clamped_int(object.value(u"pageHeight"), 0, 0, kMaxSide);
    page.tLight = clamped_int(object.value(u"tLight"), 96, 0, 255);
    page.tMedium = clamped_int(object.value(u"tMedium"), 128, 0, 255);
    page.tDark = clamped_int(object.value(u"tDark"), 160, 0, 255);
    page.isBlankCandidate = object.value(u"isBlankCandidate").toBool(false);
    page.hasPatchHeader = object.value(u"hasPatchHeader").toBool(false);
    page.splitBefore = object.value(u"splitBefore").toBool(false);
    page.customDocName = safe_name(object.value(u"customDocName"), {});
    page.styleIndex = std::max(object.value(u"styleIndex").toInt(0), 0);
    page.strokeIndex = std::max(object.value(u"strokeIndex").toInt(0), 0);
    page.despeckleIndex = std::max(object.value(u"despeckleIndex").toInt(0), 0);
    page.currentThreshold = clamped_int(object.value(u"currentThreshold"), 128, 0, 255);
    page.dpi = clamped_int(object.value(u"dpi"), 300, kMinDpi, kMaxDpi);

    // Redactions are cut to the page (to the largest page while its size is unknown);
    // what is left empty is dropped.
    const QRect bounds(0, 0, page.pageWidth > 0 ? page.pageWidth : kMaxSide,
                       page.pageHeight > 0 ? page.pageHeight : kMaxSide);
    for (const QJsonValue& element : object.value(u"redactionRects").toArray()) {
        const QJsonObject r = element.toObject();
        const int w = r.value(u"w").toInt(0);
        const int h = r.value(u"h").toInt(0);
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) continue;
        const QRect rect = QRect(r.value(u"x").toInt(0), r.value(u"y").toInt(0), w, h) & bounds;
        if (!rect.isEmpty()) page.redactionRects.append(rect);
    }
    // A manifest written before these were kept: any redaction marks the page, and its
    // turns are unknown.
    page.hasBeenRedacted = object.value(u"hasBeenRedacted").toBool(false) ||
                           !object.value(u"redactionRects").toArray().isEmpty();
    const int turns = object.value(u"scanTurns").toInt(-1);
    page.scanTurns = turns >= 0 && turns <= 3 ? turns : -1;
    return page;
}

}  // namespace

bool PageSwapStore::writeRecoveryManifest(const QList<RecoverablePage>& pages,
                                          const QString& splitDocPrefix, int activePageIndex)
{
    return writeRecoveryManifestFile(manifestPath(), pages, splitDocPrefix, activePageIndex);
}

bool PageSwapStore::writeRecoveryManifestFile(const QString& path,
                                              const QList<RecoverablePage>& pages,
                                              const QString& splitDocPrefix, int activePageIndex)
{
    if (path.isEmpty()) return false;
    if (pages.isEmpty()) {
        QFile::remove(path);
        return true;
    }
    QJsonArray pageArray;
    for (const RecoverablePage& page : pages) pageArray.append(page_to_json(page));
    const QJsonObject root{
        {QStringLiteral("version"), 1},
        {QStringLiteral("pid"), qint64(TessivoCore::current_process_id())},
        {QStringLiteral("savedAtUtc"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("splitDocPrefix"), splitDocPrefix},
        {QStringLiteral("activePageIndex"), activePageIndex},
        {QStringLiteral("pages"), pageArray},
    };
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(json) != json.size()) return false;
    return file.commit();
}

void PageSwapStore::removeRecoveryManifest()
{
    const QString path = manifestPath();
    if (!path.isEmpty()) QFile::remove(path);
}

bool PageSwapStore::readRecoveryManifest(const QString& folder, RecoverableSession& out)
{
    if (folder.isEmpty()) return false;
    QFile file(QDir(folder).filePath(QStringLiteral("recovery_session.json")));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifestBytes) return false;
    const QByteArray text = file.read(file.size());
    // Parsing takes time and memory for every value, and this runs in every start-up
    // sweep: a manifest with more values than the pages that have files can need is
    // refused unparsed.
    const QSet<qint64> filed = ids_with_page_files(folder);
    if (json_value_bound(text) > kMaxValuesPerPage * (qint64(filed.size()) + 1)) return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject root = document.object();
    const QJsonArray pageArray = root.value(u"pages").toArray();
    if (pageArray.isEmpty()) return false;

    RecoverableSession session;
    session.folderPath = folder;
    session.pid = std::max<qint64>(root.value(u"pid").toInteger(0), 0);
    session.savedAtUtc = QDateTime::fromString(root.value(u"savedAtUtc").toString(), Qt::ISODate);
    if (session.savedAtUtc.isValid()) session.savedAtUtc = session.savedAtUtc.toUTC();
    session.splitDocPrefix = safe_name(root.value(u"splitDocPrefix"), QStringLiteral("Doc"));
    QSet<qint64> taken;
    for (const QJsonValue& element : pageArray) {
        if (!element.isObject()) continue;
        const QJsonObject object = element.toObject();
        const qint64 id = object.value(u"swapId").toInteger(0);
        // Two pages of one id would share their files; an id past kMaxSwapId would make
        // the counter overflow into ids already taken.
        if (id <= 0 || id > kMaxSwapId || !filed.contains(id) || taken.contains(id)) continue;
        taken.insert(id);
        session.pages.append(page_from_json(object, id));
    }
    if (session.pages.isEmpty()) return false;
    session.activePageIndex =
        std::clamp(root.value(u"activePageIndex").toInt(0), 0, int(session.pages.size()) - 1);
    out = std::move(session);
    return true;
}

}  // namespace Tessivo
