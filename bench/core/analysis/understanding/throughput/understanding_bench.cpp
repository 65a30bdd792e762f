// Document understanding on the text of a scanned batch, one thread: what runs on every
// page of every batch.
//
// Workload: invented business documents of 3,000-byte pages (invoice headers, line items
// with amounts, dates, e-mail addresses and references, prose in the seven languages);
// the argument is the page count, so 10 pages are the 30,000-byte document and 100 and
// 1,000 pages show how the time grows with the text.
//   ClassifyAndKeyFacts/N   classify_document_type on the lowered text, then the line
//                           extractors over every page (the analysis's key facts)
//   FieldsAndSidecars/N     extract_document_fields with the command line's options (the
//                           analysis, header fields, currency, line items), then the JSON
//                           object and the CSV table of the record
#include "core/analysis/understanding/classification/document_classifier.h"
#include "core/analysis/understanding/facts/page_line_facts.h"
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/analysis/understanding/sidecars/csv_sidecar.h"
#include "core/analysis/understanding/sidecars/json_sidecar.h"
#include "core/analysis/understanding/text/text_primitives.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace TessivoCore;

constexpr std::size_t kPageBytes = 3000;

// Lines cycled through the pages; numbers change with the line index so that facts are
// not all duplicates.
std::string document_line(std::size_t i)
{
    const std::string n = std::to_string(100 + i % 900);
    switch (i % 24) {
        case 0:
            return "Northwind Office Supplies Ltd. - Invoice No. NW-2024-" + n;
        case 1:
            return "Invoice Date: 03/" + std::to_string(1 + i % 28) +
                   "/2024   Due Date: April 14, 2024";
        case 2:
            return "Bill To: Riverside Dental Clinic, 45 Elm Street, Salem";
        case 3:
            return "Copy paper A4, 10 reams       3       $42." + n.substr(1) + "    $127.50";
        case 4:
            return "Toner cartridge black         2       $89.00    $" + n + ".00";
        case 5:
            return "Questions about this invoice? Write to accounts" + n +
                   "@northwind-supplies.com.";
        case 6:
            return "The delivery was received in good order and signed by the warehouse manager on "
                   "duty.";
        case 7:
            return "Subtotal: $685.49   Sales Tax (8%): $54.84   Total Due: $" + n + ".33";
        case 8:
            return "Hóa đơn số 0001523, ngày 15 tháng 3 năm 2024, tổng cộng " + n + ".000 VND";
        case 9:
            return "Facture n° F-2024-031 du 02/05/2024, montant dû : " + n + ",20 €";
        case 10:
            return "Rechnungsnummer: RE-2024-0815, fällig am 26.04.2024, Gesamtbetrag " + n +
                   ",69 EUR";
        case 11:
            return "Factura FA-2024-207, fecha de vencimiento 18/07/2024, total a pagar " + n +
                   ",29 €";
        case 12:
            return "請求書番号：INV-2024-0042 お支払期限 2024年5月31日 ご請求金額 ¥8," + n;
        case 13:
            return "发票号码：08812345 开票日期：2024年6月18日 价税合计 1," + n + ".60 元";
        case 14:
            return "Please pay the amount due by the end of the month to avoid a late payment fee.";
        case 15:
            return "PO Number: PO-88" + n + "   Account #: 004-778120-3   Ref # Z-" + n;
        case 16:
            return "Customer service is available on weekdays between nine and five o'clock.";
        case 17:
            return "Patient Name: Robert Chen   Date of Birth: 07/22/1968";
        case 18:
            return "Ergonomic chair, mesh, black, adjustable arms  1  $310.00  $310.00";
        case 19:
            return "Page " + std::to_string(1 + i % 10);
        case 20:
            return "------------------------------------------------------------";
        case 21:
            return "Delivery and assembly are included; returns are accepted within 30 days.";
        case 22:
            return "Remit to: Northwind Office Supplies, PO Box 4410, Portland, OR 97201";
        default:
            return "Thank you for your business. We appreciate your prompt payment of USD " + n +
                   ".00";
    }
}

std::vector<std::string> make_document(int pages)
{
    std::vector<std::string> document;
    std::size_t line = 0;
    for (int p = 0; p < pages; ++p) {
        std::string page;
        while (true) {
            const std::string next = document_line(line++) + "\n";
            if (page.size() + next.size() > kPageBytes) break;
            page += next;
        }
        page.resize(kPageBytes, ' ');
        document.push_back(std::move(page));
    }
    return document;
}

// Text bytes per second, and the text length as the complexity's N.
void count_text(benchmark::State& state, const std::vector<std::string>& pages)
{
    const auto bytes = static_cast<std::int64_t>(pages.size() * kPageBytes);
    state.SetComplexityN(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ClassifyAndKeyFacts(benchmark::State& state)
{
    const std::vector<std::string> pages = make_document(static_cast<int>(state.range(0)));
    std::size_t facts = 0;
    for (auto _ : state) {
        std::string lowered;
        lowered.reserve(pages.size() * (kPageBytes + 1));
        for (const std::string& page : pages) {
            lowered += page;
            lowered += '\n';
        }
        lower_ascii_in_place(lowered);
        benchmark::DoNotOptimize(classify_document_type(lowered));
        KeyFactCollector collector;
        for (std::size_t p = 0; p < pages.size(); ++p)
            extract_page_line_facts(pages[p], static_cast<std::int32_t>(p),
                                    SummaryLanguage::English, collector);
        facts = collector.facts.size();
        benchmark::DoNotOptimize(collector.facts.data());
    }
    count_text(state, pages);
    state.counters["facts"] = static_cast<double>(facts);
}
BENCHMARK(BM_ClassifyAndKeyFacts)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FieldsAndSidecars(benchmark::State& state)
{
    const std::vector<std::string> pages = make_document(static_cast<int>(state.range(0)));
    const SummaryOptions options{5, 6, false, ""};
    std::size_t sidecarBytes = 0;
    for (auto _ : state) {
        const DocumentFields fields = extract_document_fields(pages, "batch_0001.pdf", options);
        const std::string json = document_fields_to_json(fields);
        const std::string csv = document_fields_to_csv({fields});
        sidecarBytes = json.size() + csv.size();
        benchmark::DoNotOptimize(sidecarBytes);
    }
    count_text(state, pages);
    state.counters["sidecar_bytes"] = static_cast<double>(sidecarBytes);
}
BENCHMARK(BM_FieldsAndSidecars)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
