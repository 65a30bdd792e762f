// How many invoice and receipt fields survive real OCR: invented documents in English
// (US, UK, Canada), German, French, Spanish and Vietnamese, with dollars, pounds,
// Canadian dollars, euros and dong, invoices of one and two pages and shop receipts, are
// drawn as A4 pages at 300 dpi, read by the operating-system OCR layer (Tesseract, in the
// document's language when its data is installed), and their fields extracted with the
// command line's options. Each field is compared with the text that was drawn.
//
// The same extraction also runs on the drawn text itself: a field lost there is lost by
// the extraction rules, not by the OCR. Run by field_quality.sh beside this file, which
// provides the language data without installing it system-wide.
//
// Compared exactly: vendor, invoice number, document date, due date, currency, and tax
// and total by their number as printed (currency signs and codes aside, so "$54.84" and
// "54.84" agree, "54,84" and "54.84" do not). A line item is exact when its description,
// quantity, unit price and amount all are. Fields a document does not print are not
// counted. Chinese and Japanese documents are left out: this machine has no CJK font to
// draw them and no Tesseract data to read them.
#include "core/analysis/understanding/fields/document_fields.h"
#include "core/recognition/qt/ocr_dispatch.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TessivoCore::DocumentFields;

// One row to be printed. The row amount is never stored: draw_lines multiplies quantity by
// unitCents, so the printed figures cannot disagree with each other.
struct Item {
    QString description;
    int quantity;
    // Whole numbers keep every sum exact. For a Style with decimals of 0 the same field counts
    // whole dong, so 65000 is printed as 65.000, not 650.
    long unitCents;  // cents, or dong
};

// The expected extraction result, as UTF-8 text in the form it was printed. An empty string means
// the document does not print that field, and main then leaves it out of the score instead of
// expecting an empty result.
struct Truth {
    // Tax and total are stored already passed through number_of, so only the extracted side still
    // needs that step when the two are compared.
    std::string vendor, number, documentDate, dueDate, currency, tax, total;
    struct Line {
        std::string description, quantity, unitPrice, amount;
    };
    // In drawing order across all pages. exact_items pairs these with the extracted items by
    // position.
    std::vector<Line> items;
};

// How a country prints its invoices.
struct Style {
    const char* locale;  // LC_ALL while the page is read: picks the OCR language
    const char* currencyCode;
    QString sign;      // "$", "€" ...
    bool signBefore;   // "$12.00" or "12,00 €"
    bool signOnItems;  // the sign is printed on line items too
    // The French styles group with a space. number_of drops spaces, so that grouping never affects
    // a comparison, while the comma and dot of the other styles do.
    QChar decimal, group;
    int decimals;  // 2, or 0 for dong
    QString title, numberLabel, dateLabel, dueLabel, customerLabel;
    // At most four entries, because render_page has four stops per layout and draws no cell beyond
    // them.
    QStringList columns;  // the table header
    QString subtotalLabel, taxLabel, totalLabel;
};

// Wide: a table with its columns far apart, totals in the amount column. Compact: each
// row one run of text with its cells three spaces apart, each total right after its label.
// Receipt: a narrow till roll in the middle of the page.
enum class Layout { Wide, Compact, Receipt };

// The recipe for one invented document. draw_lines turns it into printed lines and into the truth
// for them, so both come from the same values. An empty number, due or customer makes draw_lines
// leave that line out.
struct Document {
    QString name;
    // Not owned: points at one of the Style constants below, which live as long as the program.
    // invented_documents also compares this address to recognise the Vietnamese documents.
    const Style* style;
    Layout layout;
    QString vendor;
    QStringList address;
    QString number;
    QString date, due;  // as printed; due empty on receipts
    QString customer;
    QList<Item> items;
    // A whole percentage. Zero still prints a tax line.
    int taxPercent;
    // Must be at least 1, since draw_lines divides by it.
    int pages;  // the items are spread over this many pages
};

// Formats an amount the way the country prints it. With kDe, 119678 becomes "1.196,78 €"; with
// kVi, 7400000 becomes "7.400.000 ₫". Expects zero or more, because a minus sign would be counted
// as a digit when the groups are placed.
QString money(long cents, const Style& s, bool withSign)
{
    const long units = s.decimals == 0 ? cents : cents / 100;
    QString digits = QString::number(units);
    // Works from the right so that an inserted separator never shifts the places still to come:
    // "7400000" gets one at 4, then one at 1. Stopping at i > 0 keeps "310" from becoming ",310".
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, s.group);
    // The padding keeps two places for small remainders: 4205 cents leaves 5, which must print as
    // "05".
    if (s.decimals > 0)
        digits += s.decimal + QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    if (!withSign) return digits;
    return s.signBefore ? s.sign + digits : digits + QLatin1Char(' ') + s.sign;
}

// What the extraction should find: the amount's number as printed, signs aside.
std::string number_of(const QString& printed)
{
    // Used on the drawn and the extracted amounts alike. Letters, spaces and currency signs go,
    // while separators stay, so "1.196,78 €" gives "1.196,78" and an extracted "1196,78" would
    // still count as wrong.
    std::string out;
    for (const QChar c : printed) {
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += c.toLatin1();
    }
    return out;
}

// The drawn lines of each page (cells separated by tabs) and what the extraction should find.
struct Drawn {
    // A tab marks a cell border and an empty string a blank line. render_page and source_text each
    // turn the tabs into their own form.
    QList<QStringList> pages;
    Truth truth;
};

// Builds the printed lines and the truth side by side, so that each expected value is the one that
// was printed. The heading comes first, then the item rows with their page breaks, then the
// totals, which stand on the last page only.
Drawn draw_lines(const Document& d)
{
    const Style& s = *d.style;
    Drawn drawn;
    QStringList page;
    page << d.vendor;
    page += d.address;
    page << QString() << s.title;
    // Receipts have no number, so neither the label nor a lone label text is printed, and the
    // empty truth takes the field out of the count.
    if (!d.number.isEmpty()) page << s.numberLabel + QLatin1Char(' ') + d.number;
    // kVi has no date label, so its date does not appear here. invented_documents puts it into the
    // address lines instead.
    if (!s.dateLabel.isEmpty()) page << s.dateLabel + QLatin1Char(' ') + d.date;
    if (!d.due.isEmpty()) page << s.dueLabel + QLatin1Char(' ') + d.due;
    if (!d.customer.isEmpty()) page << s.customerLabel + QLatin1Char(' ') + d.customer;
    page << QString() << s.columns.join(QLatin1Char('\t'));

    long subtotal = 0;
    // Rounds up so that the earlier pages are full: 12 items on 2 pages give 6 each, and 5 on 2
    // would give 3 and 2. With one page this equals the item count, so the break below is never
    // reached. Without items it is 0, but then the loop does not run and nothing is divided by it.
    const int perPage = (d.items.size() + d.pages - 1) / d.pages;
    for (int i = 0; i < d.items.size(); ++i) {
        // Tested before the row is added, so the break falls between items; i > 0 prevents an
        // empty first page. The finished page ends with vendor and number, and the next one
        // repeats them above a new table header.
        if (i > 0 && i % perPage == 0) {
            page << QString() << QStringLiteral("%1 / %2").arg(d.vendor, d.number);
            drawn.pages << page;
            page = QStringList{d.vendor + QStringLiteral(" - ") + d.number, QString(),
                               s.columns.join(QLatin1Char('\t'))};
        }
        const Item& item = d.items[i];
        // Computed as long, since unitCents is long.
        const long cents = item.quantity * item.unitCents;
        subtotal += cents;
        const QString amount = money(cents, s, s.signOnItems);
        const QString unit = money(item.unitCents, s, s.signOnItems);
        const QString quantity = QString::number(item.quantity);
        page << QStringList{item.description, quantity, unit, amount}.join(QLatin1Char('\t'));
        // The truth is taken from the very strings that were printed, with signs removed from the
        // prices. Description and quantity are kept unchanged and must match exactly.
        drawn.truth.items.push_back({item.description.toStdString(), quantity.toStdString(),
                                     number_of(unit), number_of(amount)});
    }
    // Adding 50 before the division rounds half up to a whole cent or dong. The grocery receipt
    // has a subtotal of 2272 at 8 %: 18176 + 50 = 18226, divided by 100 gives 182, so the tax is
    // 1.82 and the total 24.54.
    const long tax = (subtotal * d.taxPercent + 50) / 100;
    // A tab makes the amount a cell of its own; the space keeps label and amount in one run of
    // text for Compact.
    const QChar gap = d.layout == Layout::Compact ? QLatin1Char(' ') : QLatin1Char('\t');
    // Totals carry the currency sign in every style, even where signOnItems is false and the rows
    // above show bare numbers.
    page << QString() << s.subtotalLabel + gap + money(subtotal, s, true)
         << s.taxLabel.arg(d.taxPercent) + gap + money(tax, s, true)
         << s.totalLabel + gap + money(subtotal + tax, s, true);
    if (d.layout == Layout::Receipt)
        page << QString()
             << QStringLiteral("Thank you / Merci / Danke / Gracias / C\u1ea3m \u01a1n");
    // The loop stores a page only when another one follows, so the last page, or the only one, is
    // stored here together with the totals.
    drawn.pages << page;

    drawn.truth.vendor = d.vendor.toStdString();
    drawn.truth.number = d.number.toStdString();
    // Kept as printed, with no conversion to a common date format. An extraction that returned
    // another notation for the same day would count as wrong.
    drawn.truth.documentDate = d.date.toStdString();
    drawn.truth.dueDate = d.due.toStdString();
    drawn.truth.currency = s.currencyCode;
    // Formatted without the sign, then reduced by number_of as well, because a French amount of a
    // thousand or more would still hold a space.
    drawn.truth.tax = number_of(money(tax, s, false));
    drawn.truth.total = number_of(money(subtotal + tax, s, false));
    return drawn;
}

// 12 pt Liberation Sans at 300 dpi (11 pt on receipts), table cells at the layout's
// stops, one line every 0.25 inch.
QImage render_page(const QStringList& lines, Layout layout)
{
    // The pixels of a new QImage are undefined, so the page must be filled with white before
    // anything is drawn.
    QImage image(2480, 3508, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(layout == Layout::Receipt ? 46 : 50);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // One row per Layout, in the order of the enum: the cast below uses the enum value as the
    // index, so a reordered or added layout needs its row here too. Compact uses only its first
    // stop.
    const int stops[3][4] = {{240, 1250, 1500, 1900}, {240, 0, 0, 0}, {600, 1150, 1350, 1650}};
    const int* stop = stops[static_cast<int>(layout)];
    for (int l = 0; l < lines.size(); ++l) {
        // An empty line splits into one empty cell: nothing is drawn, but l still advances and
        // leaves the gap.
        QStringList cells = lines[l].split(QLatin1Char('\t'));
        // Joining all cells into one leaves a single text run, drawn at the first stop, so the
        // column borders survive only as three spaces.
        if (layout == Layout::Compact) cells = QStringList{cells.join(QStringLiteral("   "))};
        for (int c = 0; c < cells.size() && c < 4; ++c)
            painter.drawText(stop[c], 300 + l * 75, cells[c]);
    }
    return image;
}

// The control text: what a reader without any mistakes would deliver, with a single space between
// cells whatever the layout. The first row of the office invoice becomes "Copy paper A4, 10 reams
// 3 $42.50 $127.50".
std::vector<std::string> source_text(const Drawn& drawn)
{
    std::vector<std::string> pages;
    for (const QStringList& page : drawn.pages) {
        QString text;
        for (const QString& line : page)
            text += QString(line).replace(QLatin1Char('\t'), QLatin1Char(' ')) + QLatin1Char('\n');
        pages.push_back(text.toStdString());
    }
    return pages;
}

// Draws each page and reads it back, giving one string per page just as source_text does, so both
// can go through the same extraction.
std::vector<std::string> ocr_text(const Drawn& drawn, const Document& d, std::string& engineNote)
{
    // The environment belongs to the whole process, so the pages are read one after another
    // between this call and unsetenv. Reading documents in parallel would mix up their languages.
    setenv("LC_ALL", d.style->locale, 1);
    Tessivo::OcrSettings settings;
    settings.engine = 0;
    std::vector<std::string> pages;
    for (const QStringList& page : drawn.pages) {
        const Tessivo::OcrPageResult result =
            Tessivo::recognizePage(render_page(page, d.layout), settings, {});
        // Overwritten by each new warning, across documents too, so main prints the last one only.
        if (!result.warning.isEmpty()) engineNote = result.warning.toStdString();
        pages.push_back(result.text.toStdString());
    }
    unsetenv("LC_ALL");
    return pages;
}

// Counts hits among the values that were checked. The item scores add whole documents straight to
// both fields instead of going through add.
struct Score {
    int exact = 0, counted = 0;
    void add(bool ok)
    {
        exact += ok ? 1 : 0;
        ++counted;
    }
    // Guards the division: when the argument matches no document, nothing is counted and the table
    // shows 0.0 %.
    double share() const { return counted == 0 ? 0.0 : 100.0 * exact / counted; }
};

// One header field with its expected and its extracted value. With amount set, same reduces the
// extracted text to its number before comparing.
struct FieldCheck {
    const char* name;
    std::string truth, found;
    bool amount;
};

// The order must match the fields array in main, and the number of entries must match its two
// Score arrays of seven, because all of them are read with the same index.
std::vector<FieldCheck> checks(const Truth& t, const DocumentFields& f)
{
    return {{"vendor", t.vendor, f.vendor, false},
            {"number", t.number, f.invoiceNumber, false},
            {"date", t.documentDate, f.documentDate, false},
            {"due", t.dueDate, f.dueDate, false},
            {"currency", t.currency, f.currency, false},
            {"tax", t.tax, f.tax, true},
            {"total", t.total, f.total, true}};
}

bool same(const FieldCheck& c)
{
    return c.amount ? number_of(QString::fromStdString(c.found)) == c.truth : c.found == c.truth;
}

// Compares by position, without searching for the best match. If the extraction drops the first
// item, each later one is held against its neighbour and will normally fail too. Extra extracted
// items beyond the drawn ones cost nothing.
int exact_items(const Truth& t, const DocumentFields& f)
{
    int exact = 0;
    for (std::size_t i = 0; i < t.items.size() && i < f.lineItems.size(); ++i) {
        const auto& want = t.items[i];
        const auto& got = f.lineItems[i];
        exact += want.description == got.description && want.quantity == got.quantity &&
                         want.unitPrice == number_of(QString::fromStdString(got.unitPrice)) &&
                         want.amount == number_of(QString::fromStdString(got.amount))
                     ? 1
                     : 0;
    }
    return exact;
}

// clang-format off
const Style kUs{"en_US.UTF-8", "USD", "$", true, true, '.', ',', 2, "INVOICE", "Invoice No.:", "Invoice Date:", "Due Date:", "Bill To:",
                {"Description", "Qty", "Unit Price", "Amount"}, "Subtotal:", "Sales Tax (%1%):", "Total Due:"};
const Style kUsReceipt{"en_US.UTF-8", "USD", "$", true, true, '.', ',', 2, "RECEIPT", "Receipt #", "Date:", "", "",
                       {"Item", "Qty", "Price", "Amount"}, "SUBTOTAL", "TAX %1%", "TOTAL"};
const Style kUk{"en_GB.UTF-8", "GBP", "\u00a3", true, true, '.', ',', 2, "INVOICE", "Invoice #:", "Date:", "Payment due:", "Customer:",
                {"Description", "Qty", "Unit price", "Line total"}, "Subtotal", "VAT %1%:", "Total:"};
// Uses the same "$" as kUs, yet the expected currency is CAD. The code printed in the total label
// is what tells the two apart on the page.
const Style kCa{"en_CA.UTF-8", "CAD", "$", true, true, '.', ',', 2, "INVOICE", "Invoice No.", "Invoice Date:", "Due Date:", "Bill To:",
                {"Description", "Qty", "Rate", "Amount"}, "Subtotal", "GST %1%:", "Balance Due CAD"};
const Style kDe{"de_DE.UTF-8", "EUR", "\u20ac", false, false, ',', '.', 2, "RECHNUNG", "Rechnungsnummer:", "Rechnungsdatum:", "F\u00e4llig am:", "Kunde:",
                {"Bezeichnung", "Menge", "Einzelpreis", "Betrag"}, "Zwischensumme:", "MwSt. %1 %:", "Gesamtbetrag:"};
const Style kDeReceipt{"de_DE.UTF-8", "EUR", "\u20ac", false, false, ',', '.', 2, "KASSENBON", "Bon-Nr.", "Datum", "", "",
                       {"Artikel", "Menge", "Preis", "Betrag"}, "Zwischensumme", "MwSt. %1 %", "SUMME"};
const Style kFr{"fr_FR.UTF-8", "EUR", "\u20ac", false, true, ',', ' ', 2, "FACTURE", "Facture n\u00b0", "Date de facture :", "Date d'\u00e9ch\u00e9ance :", "Client :",
                {"D\u00e9signation", "Qt\u00e9", "Prix unitaire", "Montant"}, "Sous-total", "TVA %1 % :", "Net \u00e0 payer :"};
const Style kFrReceipt{"fr_FR.UTF-8", "EUR", "\u20ac", false, false, ',', ' ', 2, "TICKET DE CAISSE", "Ticket n\u00b0", "Date :", "", "",
                       {"Article", "Qt\u00e9", "Prix", "Montant"}, "Sous-total", "TVA %1 %", "TOTAL"};
const Style kEs{"es_ES.UTF-8", "EUR", "\u20ac", false, false, ',', '.', 2, "FACTURA", "Factura n\u00ba", "Fecha:", "Fecha de vencimiento:", "Cliente:",
                {"Concepto", "Cant.", "Precio", "Importe"}, "Subtotal", "IVA %1%:", "Total a pagar:"};
// Without decimals, amounts are whole dong and money skips the decimal part.
const Style kVi{"vi_VN.UTF-8", "VND", "\u20ab", false, false, ',', '.', 0, "H\u00d3A \u0110\u01a0N GI\u00c1 TR\u1eca GIA T\u0102NG", "S\u1ed1 h\u00f3a \u0111\u01a1n:", "", "H\u1ea1n thanh to\u00e1n:", "Kh\u00e1ch h\u00e0ng:",
                {"T\u00ean h\u00e0ng h\u00f3a", "SL", "\u0110\u01a1n gi\u00e1", "Th\u00e0nh ti\u1ec1n"}, "C\u1ed9ng ti\u1ec1n h\u00e0ng:", "Ti\u1ec1n thu\u1ebf GTGT (%1%):", "T\u1ed5ng c\u1ed9ng thanh to\u00e1n:"};
// clang-format on

QList<Document> invented_documents()
{
    // Of the 22 documents, 5 are receipts, which have neither number nor due date. That makes 17
    // checks for each of these two fields and 22 for each of the other five.
    QList<Document> d;
    // clang-format off
    d << Document{"us_invoice_office", &kUs, Layout::Wide, "Northwind Office Supplies Ltd.", {"1200 Harbor Way, Suite 4", "Portland, OR 97201"}, "INV-10234", "03/15/2024", "April 14, 2024", "Riverside Dental Clinic",
                  {{"Copy paper A4, 10 reams", 3, 4250}, {"Toner cartridge black", 2, 8900}, {"Desk organiser set", 1, 2499}, {"Ergonomic chair, mesh", 1, 31000}}, 8, 1};
    d << Document{"us_invoice_catering", &kUs, Layout::Compact, "Golden Spoon Catering", {"45 Market Street", "Austin, TX 78701"}, "GS-2024-118", "05/02/2024", "June 1, 2024", "Blue Ridge Software Inc.",
                  {{"Lunch buffet for 40 guests", 40, 1850}, {"Coffee and tea service", 40, 350}, {"Dessert platter", 4, 4500}}, 6, 1};
    // Twelve items on two pages: the break comes after the light switches, and the conduit opens
    // page two.
    d << Document{"us_invoice_two_pages", &kUs, Layout::Wide, "Summit Electrical Supply", {"980 Industrial Parkway", "Denver, CO 80216"}, "SES-77120", "02/28/2024", "March 29, 2024", "Hillcrest Builders LLC",
                  {{"Copper wire 12 AWG, 500 ft", 6, 8975}, {"Breaker panel 200 A", 2, 24900}, {"Circuit breaker 20 A", 24, 1275}, {"Outlet box, steel", 60, 189},
                   {"Duplex outlet, white", 60, 245}, {"Light switch, single pole", 40, 199}, {"Conduit 3/4 in, 10 ft", 30, 1150}, {"Wire nuts, box of 100", 5, 899},
                   {"LED panel light 2x4", 18, 6400}, {"Junction box cover", 40, 129}, {"Cable staples, pack", 12, 549}, {"GFCI outlet", 12, 1899}}, 7, 2};
    // The zero rate still prints "$0.00", so the tax is expected as "0.00" and is counted.
    d << Document{"us_invoice_consulting", &kUs, Layout::Compact, "Brightline Analytics LLC", {"200 Pine Street, Floor 9", "Seattle, WA 98101"}, "BA-0451", "01/31/2024", "March 1, 2024", "Harbor Logistics Inc.",
                  {{"Data pipeline review", 12, 17500}, {"Dashboard design", 8, 15000}, {"Training workshop", 1, 120000}}, 0, 1};
    d << Document{"us_receipt_grocery", &kUsReceipt, Layout::Receipt, "GREENLEAF MARKET", {"Oak Plaza, Store 0412"}, "", "03/02/2024", "", "",
                  {{"Organic bananas", 2, 129}, {"Whole milk 2L", 1, 349}, {"Sourdough bread", 1, 475}, {"Coffee beans 500g", 1, 1190}}, 8, 1};
    d << Document{"us_receipt_hardware", &kUsReceipt, Layout::Receipt, "HANDY HARDWARE", {"12 Elm Road, Salem"}, "", "04/19/2024", "", "",
                  {{"Wood screws 100 pack", 2, 699}, {"Paint roller set", 1, 1449}, {"Masking tape", 3, 399}}, 7, 1};
    d << Document{"us_receipt_pharmacy", &kUsReceipt, Layout::Receipt, "CORNER PHARMACY", {"8 Main Street, Dover"}, "", "06/11/2024", "", "",
                  {{"Vitamin C tablets", 1, 899}, {"Hand cream", 2, 549}}, 6, 1};
    d << Document{"uk_invoice_print", &kUk, Layout::Wide, "Thames Print Works Ltd", {"14 Riverside Lane", "London SE1 7PB"}, "TPW-2024-0456", "15/03/2024", "14/04/2024", "Fenwick & Daughters",
                  {{"Business cards, 500", 4, 3500}, {"Letterheads, 1000", 2, 8900}, {"Design work", 3, 4500}}, 20, 1};
    d << Document{"uk_invoice_garden", &kUk, Layout::Compact, "Greenway Garden Services", {"3 Orchard Close", "Bristol BS8 2LR"}, "GGS-883", "02/05/2024", "01/06/2024", "St Mary's Primary School",
                  {{"Lawn mowing, monthly", 3, 12000}, {"Hedge trimming", 1, 9500}}, 20, 1};
    d << Document{"ca_invoice_movers", &kCa, Layout::Compact, "Maple Leaf Movers Inc.", {"77 Front Street West", "Toronto, ON M5J 1E3"}, "MLM-30917", "07/08/2024", "August 7, 2024", "Northern Lights Bakery",
                  {{"Moving crew, 4 hours", 4, 16000}, {"Truck rental", 1, 22500}, {"Packing boxes", 30, 350}}, 5, 1};
    d << Document{"de_rechnung_werkzeug", &kDe, Layout::Compact, "M\u00fcller & S\u00f6hne GmbH", {"Industriestra\u00dfe 7", "70565 Stuttgart"}, "RE-2024-0815", "12.04.2024", "26.04.2024", "B\u00e4ckerei Schneider",
                  {{"Schrauben M6, 100 Stk", 5, 1240}, {"Bohrmaschine BX-200", 1, 18900}, {"Werkzeugkoffer", 2, 4950}}, 19, 1};
    // Eight items, four on each page. The total of 1.196,78 is a German amount with both
    // separators, so swapping or losing one shows up as a miss.
    d << Document{"de_rechnung_druck", &kDe, Layout::Wide, "Druckerei Weber KG", {"Hauptstra\u00dfe 21", "80331 M\u00fcnchen"}, "RE-55012", "03.06.2024", "17.06.2024", "Praxis Dr. Lang",
                  {{"Visitenkarten", 5, 2900}, {"Briefbogen", 2, 7400}, {"Flyer A5", 3, 6150}, {"Gestaltung", 4, 6500},
                   {"Stempel", 2, 2450}, {"Umschl\u00e4ge C4", 6, 1290}, {"Plakate A2", 10, 890}, {"Aufkleber", 8, 660}}, 19, 2};
    d << Document{"de_kassenbon_cafe", &kDeReceipt, Layout::Receipt, "Caf\u00e9 am Markt", {"Marktplatz 3, Dresden"}, "", "09.03.2024", "", "",
                  {{"Cappuccino", 2, 320}, {"Apfelkuchen", 1, 410}, {"Mineralwasser", 1, 250}}, 7, 1};
    d << Document{"fr_facture_atelier", &kFr, Layout::Compact, "Atelier Lumi\u00e8re SARL", {"12 rue des Lilas", "69003 Lyon"}, "F-2024-031", "02/05/2024", "01/06/2024", "Boulangerie Martin",
                  {{"Lampe de bureau laiton", 2, 8900}, {"Abat-jour en lin", 4, 2450}}, 20, 1};
    d << Document{"fr_facture_plomberie", &kFr, Layout::Wide, "Plomberie Dubois", {"8 avenue Victor Hugo", "33000 Bordeaux"}, "PD-4471", "18/03/2024", "17/04/2024", "Mme Claire Petit",
                  {{"Remplacement chauffe-eau", 1, 64000}, {"Main d'oeuvre, heure", 3, 4500}, {"D\u00e9placement", 1, 3500}}, 10, 1};
    d << Document{"fr_ticket_librairie", &kFrReceipt, Layout::Receipt, "Librairie du Parc", {"5 place du Parc, Nantes"}, "", "21/06/2024", "", "",
                  {{"Roman policier", 1, 2190}, {"Carnet de notes", 2, 650}}, 5, 1};
    d << Document{"es_factura_aceite", &kEs, Layout::Compact, "Distribuciones Sol y Mar S.L.", {"Calle Mayor 14", "28013 Madrid"}, "FA-2024-207", "18/06/2024", "18/07/2024", "Restaurante El Puerto",
                  {{"Aceite 5L", 6, 3200}, {"Vinagre de Jerez 1L", 12, 475}}, 21, 1};
    d << Document{"es_factura_limpieza", &kEs, Layout::Wide, "Limpiezas Brillo S.A.", {"Avenida del Mar 88", "46011 Valencia"}, "LB-3390", "01/04/2024", "30/04/2024", "Hotel Costa Azul",
                  {{"Limpieza semanal", 4, 18000}, {"Productos de limpieza", 1, 6400}}, 21, 1};
    d << Document{"es_factura_taller", &kEs, Layout::Compact, "Taller Mec\u00e1nico Ruiz", {"Calle Real 3", "41001 Sevilla"}, "TR-1022", "22/05/2024", "21/06/2024", "Transportes Garc\u00eda",
                  {{"Cambio de aceite", 1, 5900}, {"Filtro de aire", 1, 2400}, {"Pastillas de freno", 2, 4500}}, 21, 1};
    // The number is text, so its leading zeros have to survive the extraction.
    d << Document{"vi_hoadon_giay", &kVi, Layout::Compact, "C\u00d4NG TY TNHH TH\u01af\u01a0NG M\u1ea0I SAO VI\u1ec6T", {"25 L\u00ea L\u1ee3i, Qu\u1eadn 1, TP. H\u1ed3 Ch\u00ed Minh"}, "0001523", "ng\u00e0y 15 th\u00e1ng 3 n\u0103m 2024", "14/04/2024", "C\u00f4ng ty C\u1ed5 ph\u1ea7n Minh An",
                  {{"Gi\u1ea5y in A4", 10, 65000}, {"M\u1ef1c in laser \u0111en", 2, 450000}}, 10, 1};
    d << Document{"vi_hoadon_vanphong", &kVi, Layout::Wide, "C\u00d4NG TY C\u1ed4 PH\u1ea6N H\u00c0 TH\u00c0NH", {"12 Tr\u00e0ng Ti\u1ec1n, H\u00e0 N\u1ed9i"}, "0004871", "ng\u00e0y 02 th\u00e1ng 7 n\u0103m 2024", "01/08/2024", "C\u00f4ng ty TNHH B\u00ecnh Minh",
                  {{"B\u00e0n l\u00e0m vi\u1ec7c", 4, 1850000}, {"Gh\u1ebf xoay", 4, 950000}, {"T\u1ee7 h\u1ed3 s\u01a1", 2, 2300000}}, 10, 1};
    d << Document{"vi_hoadon_thucpham", &kVi, Layout::Compact, "C\u00d4NG TY TNHH TH\u1ef0C PH\u1ea8M XANH", {"88 Nguy\u1ec5n Hu\u1ec7, \u0110\u00e0 N\u1eb5ng"}, "0000932", "ng\u00e0y 20 th\u00e1ng 5 n\u0103m 2024", "19/06/2024", "Nh\u00e0 h\u00e0ng S\u00f4ng H\u00e0n",
                  {{"G\u1ea1o th\u01a1m 25kg", 10, 520000}, {"D\u1ea7u \u0103n 5L", 6, 210000}}, 8, 1};
    // clang-format on
    // The Vietnamese document date is the place-and-date line that heads the invoice.
    for (Document& doc : d) {
        // Without this line the truth would hold a date that is not drawn, as kVi has no date
        // label. Being the last address line, it stands just above the blank line and the title.
        if (doc.style == &kVi) doc.address << QStringLiteral("H\u00e0 N\u1ed9i, ") + doc.date;
    }
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is created, since Qt chooses its platform plugin
    // there. Offscreen lets the pages be drawn without a display; a value that is already set is
    // respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const TessivoCore::SummaryOptions options{5, 6, false, ""};

    const char* fields[] = {"vendor", "number", "date", "due", "currency", "tax", "total"};
    Score ocrFields[7], sourceFields[7], ocrItems, sourceItems;
    std::string engineNote;
    std::printf("%-26s %-5s  vendor number date due currency tax total  items (OCR / text)\n",
                "document", "pages");
    // A document name as the argument reads that document only and shows what the OCR read.
    const QString only =
        argc > 1 && argv[1][0] != '-' ? QString::fromLocal8Bit(argv[1]) : QString();
    // An unknown name skips every document and leaves only the tables with zero counts.
    for (const Document& d : invented_documents()) {
        if (!only.isEmpty() && d.name != only) continue;
        const Drawn drawn = draw_lines(d);
        const std::vector<std::string> ocrPages = ocr_text(drawn, d, engineNote);
        for (std::size_t p = 0; !only.isEmpty() && p < ocrPages.size(); ++p)
            std::printf("--- page %zu as read\n%s\n", p + 1, ocrPages[p].c_str());
        // Both extractions get the same name and options, so a difference between their results
        // comes from the page text alone.
        const DocumentFields fromText =
            extract_document_fields(source_text(drawn), d.name.toStdString(), options);
        const DocumentFields fromOcr =
            extract_document_fields(ocrPages, d.name.toStdString(), options);
        const std::vector<FieldCheck> textChecks = checks(drawn.truth, fromText);
        const std::vector<FieldCheck> ocrChecks = checks(drawn.truth, fromOcr);
        std::string marks;
        for (std::size_t f = 0; f < ocrChecks.size(); ++f) {
            // Both check lists hold the same truth, so one test covers both. Skipping here keeps
            // the two counts equal and their percentages comparable.
            if (ocrChecks[f].truth.empty()) {
                marks += "   -   ";
                continue;
            }
            // Scored independently of the text result: a field marked R below can still count as
            // exact after OCR.
            ocrFields[f].add(same(ocrChecks[f]));
            sourceFields[f].add(same(textChecks[f]));
            // O: exact after OCR; o: lost to the OCR; R: lost to the rules already on the text.
            marks += same(textChecks[f]) ? (same(ocrChecks[f]) ? "   O   " : "   o   ") : "   R   ";
        }
        const int items = static_cast<int>(drawn.truth.items.size());
        const int ocrExact = exact_items(drawn.truth, fromOcr);
        const int textExact = exact_items(drawn.truth, fromText);
        ocrItems.exact += ocrExact;
        ocrItems.counted += items;
        sourceItems.exact += textExact;
        sourceItems.counted += items;
        // Prints the number of pages actually drawn, which can be lower than the number asked for
        // when there are few items.
        std::printf("%-26s %-5d %s  %d/%d / %d/%d\n", d.name.toStdString().c_str(),
                    static_cast<int>(drawn.pages.size()), marks.c_str(), ocrExact, items, textExact,
                    items);
        // Names each failed field once. A loss on the drawn text is put down to the rules, and the
        // OCR result is reported only if the text result was right.
        for (std::size_t f = 0; f < textChecks.size(); ++f) {
            if (!textChecks[f].truth.empty() && !same(textChecks[f]))
                std::printf("    rules: %-8s drawn '%s', extracted '%s'\n", fields[f],
                            textChecks[f].truth.c_str(), textChecks[f].found.c_str());
            else if (!ocrChecks[f].truth.empty() && !same(ocrChecks[f]))
                std::printf("    OCR:   %-8s drawn '%s', extracted '%s'\n", fields[f],
                            ocrChecks[f].truth.c_str(), ocrChecks[f].found.c_str());
        }
    }

    // Pools the hits of all seven fields instead of averaging their percentages, so fields printed
    // more often weigh more. A full run has 5 x 22 + 2 x 17 = 144 header checks.
    Score ocrHeader, sourceHeader;
    std::printf("\nfield      exact after OCR     exact on the drawn text\n");
    for (int f = 0; f < 7; ++f) {
        std::printf("%-10s %5.1f %% (%d/%d)    %5.1f %% (%d/%d)\n", fields[f], ocrFields[f].share(),
                    ocrFields[f].exact, ocrFields[f].counted, sourceFields[f].share(),
                    sourceFields[f].exact, sourceFields[f].counted);
        ocrHeader.exact += ocrFields[f].exact;
        ocrHeader.counted += ocrFields[f].counted;
        sourceHeader.exact += sourceFields[f].exact;
        sourceHeader.counted += sourceFields[f].counted;
    }
    std::printf("%-10s %5.1f %% (%d/%d)    %5.1f %% (%d/%d)\n", "header", ocrHeader.share(),
                ocrHeader.exact, ocrHeader.counted, sourceHeader.share(), sourceHeader.exact,
                sourceHeader.counted);
    std::printf("%-10s %5.1f %% (%d/%d)    %5.1f %% (%d/%d)\n", "items", ocrItems.share(),
                ocrItems.exact, ocrItems.counted, sourceItems.share(), sourceItems.exact,
                sourceItems.counted);
    if (!engineNote.empty()) std::printf("\nOCR note: %s\n", engineNote.c_str());
    // The scores do not affect the exit code: this measures, it does not pass or fail.
    return 0;
}
