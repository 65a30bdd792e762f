/*
 * Builds the summary's HTML in one string, appended in display order: an optional facts table, the
 * highlights heading, then either a list or a fallback line. Nothing is kept between calls, so a
 * rebuild produces the whole page again from the summary and the palette's colours. Labels, values
 * and highlight texts pass through one escaping helper before they enter the markup.
 */
#include "app/workspace/document_summary_view.h"

#include "app/shell/translation/ui_text_translation.h"

namespace Tessivo {
namespace {

// Without this, a "<" or "&" in recognised text would be parsed as markup and could swallow the
// rest of the page.
QString escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

QString documentSummaryHtml(const TessivoCore::DocumentSummary& summary,
                            const ThemePalette& palette)
{
    const bool severalPages = summary.pageCount >= 2;
    QString html =
        QStringLiteral("<div style='font-family: Segoe UI, sans-serif; line-height: 1.45;'>");
    if (!summary.keyFacts.empty()) {
        html += QStringLiteral("<h3 style='margin-top:2px; margin-bottom:6px; color:%1;'>%2</h3>")
                    .arg(palette.accent, translateUiText(QStringLiteral("Key Facts")));
        html += QStringLiteral(
            "<table cellspacing='0' cellpadding='5' width='100%' "
            "style='border-collapse:collapse; margin-bottom:14px;'>");
        // Page indexes are zero-based, so index 0 is printed as "P.1"; a one-page summary leaves
        // the cell empty but keeps the column.
        for (const TessivoCore::DocumentKeyFact& fact : summary.keyFacts) {
            const QString page =
                severalPages ? QStringLiteral("P.%1").arg(fact.page + 1) : QString();
            // One arg() call with all the strings fills the places in a single pass, so a value
            // that itself contains "%5" stays as written. Chained calls would replace it.
            html += QStringLiteral(
                        "<tr style='border-bottom:1px solid %1;'><td "
                        "style='font-weight:600; width:160px; color:%2;'>%3</td><td>%4"
                        "</td><td style='text-align:right; color:%2; width:70px;'>%5"
                        "</td></tr>")
                        .arg(palette.controlBorder, palette.textMuted, escaped(fact.label),
                             escaped(fact.value), page);
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h3 style='margin-top:6px; margin-bottom:6px; color:%1;'>%2</h3>")
                .arg(palette.accent, translateUiText(QStringLiteral("Key Highlights")));
    if (summary.highlights.empty()) {
        html += QStringLiteral("<p style='color:%1;'>%2</p>")
                    .arg(palette.textMuted,
                         translateUiText(QStringLiteral(
                             "Not enough readable OCR text was found to extract highlights.")));
    } else {
        html += QStringLiteral("<ul style='margin-top:4px; padding-left:20px;'>");
        for (const TessivoCore::DocumentHighlight& highlight : summary.highlights) {
            const QString prefix =
                severalPages ? QStringLiteral("<b>[P.%1]</b> ").arg(highlight.page + 1) : QString();
            // The prefix goes in unescaped because it is markup made here; only the highlight's
            // text comes from the document.
            html += QStringLiteral("<li style='margin-bottom:8px;'>%1%2</li>")
                        .arg(prefix, escaped(highlight.text));
        }
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</div>");
}

}  // namespace Tessivo
