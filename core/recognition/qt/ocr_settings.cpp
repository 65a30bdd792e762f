#include "core/recognition/qt/ocr_settings.h"

#include <QSettings>

#include <algorithm>

namespace Tessivo {
namespace {

int readChoice(const QSettings& store, const char* key)
{
    bool isNumber = false;
    const int value = store.value(QLatin1String(key)).toInt(&isNumber);
    return isNumber ? std::clamp(value, 0, 2) : 0;
}

}  // namespace

OcrSettings loadOcrSettings()
{
    const QSettings store(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
    OcrSettings settings;
    settings.engine = readChoice(store, "ocr/engine");
    settings.icrMode = readChoice(store, "ocr/icrMode");
    settings.device = readChoice(store, "ocr/device");
    settings.modelDir = store.value(QStringLiteral("ocr/modelDir")).toString().trimmed();
    return settings;
}

void saveOcrSettings(const OcrSettings& settings)
{
    QSettings store(QStringLiteral("Orvane Labs"), QStringLiteral("TessivoEnterprise"));
    store.setValue(QStringLiteral("ocr/engine"), settings.engine);
    store.setValue(QStringLiteral("ocr/icrMode"), settings.icrMode);
    store.setValue(QStringLiteral("ocr/device"), settings.device);
    store.setValue(QStringLiteral("ocr/modelDir"), settings.modelDir.trimmed());
}

QString ocrEngineDisplayName(int engine)
{
    switch (engine) {
        case 1:
            return QStringLiteral("Neural ICR");
        case 2:
            return QStringLiteral("Auto");
        default:
            return QStringLiteral("Windows OCR");
    }
}

}  // namespace Tessivo
