// A main window whose batch pages carry recognised text, for the copy-text and summary
// commands, with a stand-in OCR engine that answers from a table and counts its calls.
#pragma once

#include "app/shell/page_recognizer.h"
#include "tests/app/workspace/batch_fixture.h"

#include <QRegularExpression>
#include <QStatusBar>

#include <atomic>

namespace TessivoTest {

class SummaryWindowTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        previousEngine = Tessivo::installPageRecognizer(
            [this](const QImage&, const Tessivo::OcrSettings&, const QList<QRect>&) {
                ++engineCalls;
                Tessivo::OcrPageResult result;
                result.ok = true;
                result.text = engineText;
                for (const QString& word : engineText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    Tessivo::OcrWordBox box;
                    box.text = word;
                    result.words.append(box);
                }
                return result;
            });
    }
    void TearDown() override { Tessivo::installPageRecognizer(previousEngine); }

    // Pages whose OCR is already valid with these texts (one word box per blank-separated
    // word), the first page's source stem "invoice".
    void addRecognisedPages(const QStringList& texts)
    {
        const int first = int(records().size());
        addPages(int(texts.size()));
        for (int i = 0; i < texts.size(); ++i) {
            Tessivo::BatchPage& page = records()[first + i];
            page.sourceStem = QStringLiteral("invoice");
            page.ocrText = texts[i];
            page.ocrWords.clear();
            for (const QString& word :
                 texts[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                Tessivo::OcrWordBox box;
                box.text = word;
                page.ocrWords.append(box);
            }
            page.ocrValid = true;
        }
    }

    QString status() { return window->statusBar()->currentMessage(); }

    // What the stand-in engine reads on any page.
    QString engineText;
    std::atomic_int engineCalls{0};
    Tessivo::PageRecognizer previousEngine;
};

}  // namespace TessivoTest
