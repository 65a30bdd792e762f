// The records of page OCR: one recognised word and the result of recognising one page.
//
// Filled by the OCR engines (windows_ocr.h, the neural recogniser) and the dispatcher;
// kept by the desktop batch, the watch-folder worker and the command line for the text
// layer (text_layer_words.h), search, summaries and transcripts. Plain values.
#pragma once

#include <QList>
#include <QString>

namespace Tessivo {

struct OcrWordBox {
    QString text;  // trimmed; never empty in a result
    // Box in pixels of the image given to recognition, origin top left, y downwards.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float confidence = -1.0f;  // neural recogniser only; -1 when the engine gives none
    bool handwritten = false;  // taken from the handwriting specialist
    // The engine's text line of the word: 0-based index of the line of `text` it is on;
    // -1 when not known. A line follows the text's slant, which word boxes cannot show.
    int line = -1;
};

struct OcrPageResult {
    QList<OcrWordBox> words;  // reading order: line after line
    QString text;             // words of a line joined by " ", lines by "\n"; no empty lines
    bool ok = false;          // an engine ran to the end (also when it found no words)
    int engineUsed = 0;       // 0 operating-system OCR, 1 neural recogniser
    QString engineName;       // "Windows OCR", "Neural ICR" or "Neural ICR (<device>)"
    QString warning;          // why an engine was not used, failed or found no engine
    double elapsedMs = 0.0;   // wall clock of the whole recognition call
    // The operating system's OCR gave up on the page at its time limit (ok false).
    bool timedOut = false;
    // Neural recogniser only:
    bool bitonalConditioned = false;
    int handwritingTried = 0;
    int handwritingAccepted = 0;
    QString stageTimings;
};

}  // namespace Tessivo
