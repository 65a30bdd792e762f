// A main window holding pages with personal data drawn on them, an OCR engine that reads a
// drawn page the way a real one would (only the words still visible), and the text of the
// batch exported as PDF.
#pragma once

#include "app/desktop/desktop_features.h"
#include "app/shell/page_recognizer.h"
#include "app/tools/export/unified_export_options.h"
#include "tests/app/workspace/page_edit_fixture.h"
#include "tests/support/desktop/page_engine_scope.h"
#include "tests/support/desktop/search_redaction_runs.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"
#include "tests/support/text_page.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <string>
#include <utility>

namespace TessivoTest {

// True when `box` of the grey or 1-bit `image` holds both ink and paper: a word there can
// be read. A blackened word is ink only.
inline bool legibleIn(const QImage& image, const QRect& box)
{
    const QRect zone = box & image.rect();
    bool ink = false;
    bool paper = false;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            (image.constScanLine(y)[x] < 128 ? ink : paper) = true;
    return ink && paper;
}

// An engine that knows the drawn words and reports those still legible on the image it is
// given, in drawing order; `calls` counts its runs.
inline Tessivo::PageRecognizer drawnWordsEngine(QList<DrawnWord> words,
                                                std::atomic<int>* calls = nullptr)
{
    return [words = std::move(words), calls](const QImage& image, const Tessivo::OcrSettings&,
                                             const QList<QRect>&) {
        if (calls) ++*calls;
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        Tessivo::OcrPageResult result;
        QStringList texts;
        for (const DrawnWord& drawn : words) {
            if (!legibleIn(gray, drawn.box)) continue;
            Tessivo::OcrWordBox word;
            word.text = drawn.text;
            word.x = float(drawn.box.x());
            word.y = float(drawn.box.y());
            word.width = float(drawn.box.width());
            word.height = float(drawn.box.height());
            result.words.append(word);
            texts.append(drawn.text);
        }
        result.text = texts.join(QChar(u' '));
        result.ok = true;
        return result;
    };
}

// A page with a card number, a tax identifier and an e-mail address among ordinary words.
inline DrawnPage sensitivePage()
{
    return draw_text_page(
        QSize(1100, 420),
        {QStringLiteral("Card 4111 1111 1111 1111"), QStringLiteral("Tax ID 123-45-6789"),
         QStringLiteral("Mail jane.doe@example.com"), QStringLiteral("Keep this line")},
        QPoint(40, 70), 40, 90);
}

// The texts of a page's OCR words, in order.
inline QStringList wordTexts(const Tessivo::BatchPage& page)
{
    QStringList texts;
    for (const Tessivo::OcrWordBox& word : page.ocrWords) texts.append(word.text);
    return texts;
}

class RedactionTest : public PageEditTest {
protected:
    // The text layer of a PDF export of the batch, as pdftotext reads it.
    std::string exportedText()
    {
        const std::filesystem::path pdf = make_temp_dir("redaction_export") / "batch.pdf";
        Tessivo::UnifiedExportOptions options;
        options.outputPath = QString::fromStdString(pdf.string());
        prompts.handleDialog([](QDialog&) { return int(QDialog::Accepted); });
        window->features().exporting->execute(options);
        Access::finishLongTask(*window);
        const CommandResult text = run_command({"pdftotext", pdf.string(), "-"});
        EXPECT_EQ(text.exit_code, 0) << text.errors;
        return text.output;
    }
};

}  // namespace TessivoTest
