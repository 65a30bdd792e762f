#include "core/imaging/qt/stamp/stamp_settings.h"

#include "platform/file_lock/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <mutex>
#include <string>

namespace Tessivo {
namespace {

const QString kOrganisation = QStringLiteral("Orvane Labs");
const QString kOlderOrganisation = QStringLiteral("OrvaneLabs");
const QString kApplication = QStringLiteral("TessivoEnterprise");

const QString kTemplateKey = QStringLiteral("Stamping/Template");
const QString kPrefixKey = QStringLiteral("Stamping/BatesPrefix");
const QString kStartKey = QStringLiteral("Stamping/StartNumber");
const QString kDigitsKey = QStringLiteral("Stamping/ZeroPadDigits");
const QString kAutoIncrementKey = QStringLiteral("Stamping/AutoIncrement");
const QString kPositionKey = QStringLiteral("Stamping/Position");
const QString kFontSizeKey = QStringLiteral("Stamping/FontSizePt");
const QString kBackingKey = QStringLiteral("Stamping/WhiteBackingBox");
const QString kBorderKey = QStringLiteral("Stamping/DrawBorder");

// Reads each key from the current store, else from the older one.
class StampStore {
public:
    StampStore() : current_(kOrganisation, kApplication), older_(kOlderOrganisation, kApplication)
    {
    }
    // Reads the current store's keys from `snapshot`, a copy of its file.
    explicit StampStore(const QString& snapshot)
        : current_(snapshot, QSettings::IniFormat), older_(kOlderOrganisation, kApplication)
    {
    }

    QVariant value(const QString& key, const QVariant& fallback) const
    {
        if (current_.contains(key)) return current_.value(key);
        return older_.value(key, fallback);
    }

    qint64 clamped(const QString& key, qint64 fallback, qint64 low, qint64 high) const
    {
        const QVariant stored = value(key, fallback);
        bool converted = false;
        const qint64 number = stored.toLongLong(&converted);
        if (converted) return std::clamp(number, low, high);
        // A whole number too long for 64 bits lies beyond one end of the range, and is
        // clamped there like any other; only what is no number at all reads as 0.
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        const QString text = stored.toString().trimmed();
        if (wholeNumber.match(text).hasMatch()) return text.startsWith(u'-') ? low : high;
        return std::clamp<qint64>(0, low, high);
    }

private:
    QSettings current_;
    QSettings older_;
};

StampSettings clamped(StampSettings s)
{
    s.startNumber = std::clamp<qint64>(s.startNumber, 1, kMaxBatesNumber);
    s.zeroPadDigits = std::clamp(s.zeroPadDigits, 1, 12);
    s.position = std::clamp(s.position, 0, 5);
    s.fontSizePt = std::clamp(s.fontSizePt, 7, 36);
    return s;
}

// "<settings file>.bates.lock" beside the current store's file (QSettings itself uses
// "<file>.lock").
std::string reservation_lock_path()
{
    const QString settingsFile = QSettings(kOrganisation, kApplication).fileName();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    return QFile::encodeName(settingsFile + QStringLiteral(".bates.lock")).toStdString();
}

StampSettings load_from(const StampStore& store)
{
    const StampSettings d;
    StampSettings s;
    s.templateText = store.value(kTemplateKey, d.templateText).toString();
    s.batesPrefix = store.value(kPrefixKey, d.batesPrefix).toString();
    s.startNumber = store.clamped(kStartKey, d.startNumber, 1, kMaxBatesNumber);
    s.zeroPadDigits = int(store.clamped(kDigitsKey, d.zeroPadDigits, 1, 12));
    s.autoIncrement = store.value(kAutoIncrementKey, d.autoIncrement).toBool();
    s.position = int(store.clamped(kPositionKey, d.position, 0, 5));
    s.fontSizePt = int(store.clamped(kFontSizeKey, d.fontSizePt, 7, 36));
    s.whiteBackingBox = store.value(kBackingKey, d.whiteBackingBox).toBool();
    s.drawBorder = store.value(kBorderKey, d.drawBorder).toBool();
    return s;
}

// The settings as they are on disk now. QSettings trusts its per-process cache while the
// file's size and modification time (coarse, millisecond at best) are unchanged, so a
// number another process stored a moment ago could be missed; a private copy of the file
// has no cache entry and is parsed afresh.
StampSettings load_from_disk()
{
    const QString settingsFile = QSettings(kOrganisation, kApplication).fileName();
    QFile source(settingsFile);
    if (!source.open(QIODevice::ReadOnly)) return load_from(StampStore());
    QTemporaryFile snapshot(
        QDir(QDir::tempPath()).filePath(QStringLiteral("stamp_settings_XXXXXX.conf")));
    if (!snapshot.open() || snapshot.write(source.readAll()) != source.size() || !snapshot.flush())
        return load_from(StampStore());
    return load_from(StampStore(snapshot.fileName()));
}

// False when the store could not be written (a full disk, a settings folder that is not
// writable); `error` then names the file.
bool write_settings(const StampSettings& settings, QString& error)
{
    const StampSettings s = clamped(settings);
    QSettings store(kOrganisation, kApplication);
    store.setValue(kTemplateKey, s.templateText);
    store.setValue(kPrefixKey, s.batesPrefix);
    store.setValue(kStartKey, s.startNumber);
    store.setValue(kDigitsKey, s.zeroPadDigits);
    store.setValue(kAutoIncrementKey, s.autoIncrement);
    store.setValue(kPositionKey, s.position);
    store.setValue(kFontSizeKey, s.fontSizePt);
    store.setValue(kBackingKey, s.whiteBackingBox);
    store.setValue(kBorderKey, s.drawBorder);
    store.sync();
    if (store.status() == QSettings::NoError) return true;
    error = QStringLiteral("The stamp settings could not be saved to %1.").arg(store.fileName());
    return false;
}

// Serialises reservations and saves within the process (a mutex) and across processes (a
// lock file), so that a save from the stamp dialog never lands between a reservation's
// read and its write. Without the lock file (settings folder not writable) only the mutex
// holds; saving fails there anyway.
class ReservationLock {
public:
    ReservationLock() : guard_(mutex())
    {
        std::string error;
        file_.acquire(reservation_lock_path(), TessivoCore::FileLock::Wait::yes, error);
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }

    std::lock_guard<std::mutex> guard_;
    TessivoCore::FileLock file_;
};

}  // namespace

StampSettings loadStampSettings()
{
    return load_from(StampStore());
}

void saveStampSettings(const StampSettings& settings)
{
    const ReservationLock lock;
    QString ignored;
    write_settings(settings, ignored);
}

StampSettings saveStampSettingsKeepingNextNumber(const StampSettings& settings)
{
    const ReservationLock lock;
    StampSettings kept = clamped(settings);
    kept.startNumber = load_from_disk().startNumber;
    QString ignored;
    write_settings(kept, ignored);
    return kept;
}

bool reserveBatesRange(int pageCount, StampSettings& settings, QString& error)
{
    const ReservationLock lock;
    const StampSettings loaded = load_from_disk();
    if (pageCount > 0 && loaded.autoIncrement &&
        loaded.templateText.contains(QStringLiteral("{BATES}"), Qt::CaseInsensitive)) {
        // The largest number is never handed out: a range that took it could store no next
        // number beyond it, and the next range would start there again.
        const qint64 left = kMaxBatesNumber - loaded.startNumber;
        if (pageCount > left) {
            error = QStringLiteral(
                        "Only %1 Bates numbers are left from %2, too few for %3 "
                        "pages. Set a new start number in the stamp settings.")
                        .arg(left)
                        .arg(loaded.startNumber)
                        .arg(pageCount);
            return false;
        }
        StampSettings advanced = loaded;
        advanced.startNumber = loaded.startNumber + pageCount;
        // A next number that was not stored would hand the same range out again.
        if (!write_settings(advanced, error)) {
            error += QStringLiteral(
                " No Bates numbers were reserved; free disk space or make "
                "the settings folder writable.");
            return false;
        }
    }
    settings = loaded;
    return true;
}

}  // namespace Tessivo
