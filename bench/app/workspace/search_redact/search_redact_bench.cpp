// The search and redaction studio at batch scale: 200 pages whose OCR is done, each 40 lines
// of ordinary words (about 400 words a page) with one social security number, card number,
// e-mail address, phone number, date and dollar amount among them. The studio reads the
// words through its callbacks as it does from the main window (a copy per page) and the
// time is taken from "Scan & Find Matches" to the filled result list: building each page's
// text, running the rules, mapping hits to rectangles and filling the rows. Counters: pages
// per second and the rows found.
//
// Two runs: the keyword alone, and the keyword with all six personal-data detectors.
#include "app/workspace/search_redact_dialog.h"
#include "bench/support/desktop_benchmark_main.h"
#include "tests/support/scans/scan_sheet.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kPageCount = 200;
constexpr int kLinesPerPage = 40;

// Words laid out as an OCR engine at 300 dpi would box them: 24 px per character, lines
// 70 px apart.
QList<Tessivo::OcrWordBox> pageWords(int page)
{
    QStringList lines = TessivoTest::sampleTextLines(unsigned(page + 1), kLinesPerPage);
    lines[5] += QStringLiteral(" SSN 123-45-6789");
    lines[12] += QStringLiteral(" card 4111 1111 1111 1111");
    lines[19] += QStringLiteral(" mail clerk%1@example.com").arg(page);
    lines[26] += QStringLiteral(" call (555) 123-4567");
    lines[31] += QStringLiteral(" due 12/31/2026");
    lines[37] += QStringLiteral(" total $1,234.56 invoice");
    QList<Tessivo::OcrWordBox> words;
    for (int row = 0; row < lines.size(); ++row) {
        float x = 300.0f;
        for (const QString& word : lines[row].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const float width = 24.0f * float(word.size());
            words.append({word, x, 300.0f + 70.0f * float(row), width, 40.0f, 0.9f, false});
            x += width + 24.0f;
        }
    }
    return words;
}

const QList<QList<Tessivo::OcrWordBox>>& batch()
{
    static const QList<QList<Tessivo::OcrWordBox>> pages = [] {
        QList<QList<Tessivo::OcrWordBox>> out;
        for (int page = 0; page < kPageCount; ++page) out.append(pageWords(page));
        return out;
    }();
    return pages;
}

void runSearch(benchmark::State& state, bool detectors)
{
    Tessivo::SearchRedactCallbacks callbacks;
    callbacks.pageCount = [] { return int(batch().size()); };
    callbacks.pageWords = [](int page) { return batch().value(page); };
    Tessivo::SearchRedactDialog dialog(std::move(callbacks), nullptr);
    dialog.queryEdit->setText(QStringLiteral("invoice"));
    for (QCheckBox* box : {dialog.ssnCheck, dialog.cardCheck, dialog.emailCheck, dialog.phoneCheck,
                           dialog.dateCheck, dialog.currencyCheck})
        box->setChecked(detectors);
    QPushButton* searchButton = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Scan & Find Matches")) searchButton = button;
    const auto* tree = dialog.findChild<QTreeWidget*>();
    if (!searchButton || !tree) {
        state.SkipWithError("search button or result list missing");
        return;
    }
    batch();

    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        searchButton->click();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["pages_per_s"] = kPageCount / seconds;
        state.counters["rows"] = tree->topLevelItemCount();
    }
}

void BM_KeywordSearch_200Pages(benchmark::State& state)
{
    runSearch(state, false);
}
BENCHMARK(BM_KeywordSearch_200Pages)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime();

void BM_KeywordAndPiiScan_200Pages(benchmark::State& state)
{
    runSearch(state, true);
}
BENCHMARK(BM_KeywordAndPiiScan_200Pages)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    return TessivoBench::run_desktop_benchmarks(argc, argv, "search_redact_bench");
}
