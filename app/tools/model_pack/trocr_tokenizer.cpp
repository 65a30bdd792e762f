/*
 * Reads the whole tokenizer JSON, takes the array at model.vocab, and writes one line per entry
 * followed by a fixed settings block. The input checks all come before the first output file is
 * opened, so an unreadable, malformed or empty tokenizer leaves earlier output files untouched.
 * The vocabulary is written first, and the settings are attempted only once its write has
 * succeeded.
 */
#include "app/tools/model_pack/trocr_tokenizer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Tessivo {
namespace {

// Gives back false in every case, so a caller can store the reason and leave in one statement.
// Messages are read as Latin-1, so keep them within that range.
bool fail(QString* error, const char* message)
{
    if (error) *error = QString::fromLatin1(message);
    return false;
}

// The same values as the recogniser's own defaults, so an older recogniser that ignores the
// file behaves alike.
constexpr char kTrocrSettings[] =
    "[trocr]\n"
    "image_size=384\n"
    "mean=0.5\n"
    "std=0.5\n"
    "decoder_start_token_id=2\n"
    "bos_token_id=0\n"
    "eos_token_id=2\n"
    "pad_token_id=1\n"
    "max_new_tokens=64\n"
    "word_piece_marker=U+2581\n";

}  // namespace

bool convertTrocrTokenizer(const QString& tokenizerPath, const QString& modelDir, QString* error)
{
    QFile tokenizer(tokenizerPath);
    if (!tokenizer.open(QIODevice::ReadOnly))
        return fail(error, "Cannot open downloaded TrOCR tokenizer.json.");
    const QJsonDocument document = QJsonDocument::fromJson(tokenizer.readAll());
    if (!document.isObject()) return fail(error, "Invalid TrOCR tokenizer.json format.");
    // Qt turns a missing key or a value of another type into an empty object or array, so a wrong
    // shape at either level ends at the emptiness check below.
    const QJsonArray vocab = document.object()
                                 .value(QStringLiteral("model"))
                                 .toObject()
                                 .value(QStringLiteral("vocab"))
                                 .toArray();
    if (vocab.isEmpty()) return fail(error, "TrOCR tokenizer.json has an empty vocabulary.");

    const QDir folder(modelDir);
    QFile vocabFile(folder.filePath(QStringLiteral("hw_trocr_vocab.txt")));
    if (!vocabFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, "Cannot write hw_trocr_vocab.txt.");
    QByteArray lines;
    for (const QJsonValue& entry : vocab) {
        // Entries are [piece, score]; anything else still takes its line so ids stay aligned.
        QString token;
        const QJsonArray pair = entry.toArray();
        if (!pair.isEmpty()) token = pair.first().toString();
        // A line break inside a token would split it over two lines and shift the id of every
        // later token.
        token.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines += token.toUtf8();
        lines += '\n';
    }
    const bool vocabWritten = vocabFile.write(lines) == lines.size();
    vocabFile.close();
    if (!vocabWritten) return fail(error, "Cannot write hw_trocr_vocab.txt.");

    QFile settings(folder.filePath(QStringLiteral("hw_trocr.ini")));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, "Cannot write hw_trocr.ini.");
    // sizeof counts the terminating zero, which must not reach the file.
    const qint64 size = sizeof(kTrocrSettings) - 1;
    if (settings.write(kTrocrSettings, size) != size)
        return fail(error, "Cannot write hw_trocr.ini.");
    return true;
}

}  // namespace Tessivo
