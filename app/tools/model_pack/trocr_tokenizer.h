// Turns the handwriting recogniser's downloaded tokenizer (JSON) into the two files the
// recogniser reads: "hw_trocr_vocab.txt" (one token a line, line n = token id n) and the fixed
// "hw_trocr.ini".
//
// Called by the model pack manager after the tokenizer's digest was verified. Any thread.
#pragma once

#include <QString>

namespace Tessivo {

// Reads `tokenizerPath` (left as it is) and writes both files into `modelDir`, truncating
// them. On failure returns false with the reason in *error (when not null); a failure while
// writing "hw_trocr.ini" leaves the new vocabulary in place.
bool convertTrocrTokenizer(const QString& tokenizerPath, const QString& modelDir,
                           QString* error = nullptr);

}  // namespace Tessivo
