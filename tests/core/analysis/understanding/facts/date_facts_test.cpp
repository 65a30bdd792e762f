/*
 * Checks which dates extract_date_facts finds in a line and which label it gives them. The first
 * table holds purely numeric dates and many near misses; the second adds month names, Vietnamese
 * words and CJK markers, together with labels in several languages. Each line goes through
 * facts_of_line, and the expected value is the text as written, not converted to a common form.
 */
#include "core/analysis/understanding/facts/date_facts.h"

#include "tests/core/analysis/understanding/facts/fact_test_support.h"

#include <gtest/gtest.h>

namespace TessivoCore {
namespace {

using Facts = std::vector<LabelledValue>;
using L = SummaryLanguage;

TEST(DateFacts, NumericDates)
{
    struct Case {
        const char* line;
        const char* date;  // null: none
    };
    // Years 1899 and 2100 are refused, and a year at the end needs two or four digits: "31/12/99"
    // passes, "1/2/345" and "1.2.3" do not. Day and month may come in either order as long as one
    // of them can be a month, which "13/13/2024" does not offer. A letter or a further digit
    // touching the date refuses it, but the full stop in "on 1/2/00." is merely left out.
    const Case cases[] = {
        {"2024-03-15", "2024-03-15"}, {"2024/3/5", "2024/3/5"}, {"15.03.2024", "15.03.2024"},
        {"03/15/2024", "03/15/2024"},  // month first
        {"31/12/99", "31/12/99"},      // day first, two-digit year of any value
        {"on 1/2/00.", "1/2/00"},     {"2024-13-01", nullptr},  {"1899-01-01", nullptr},
        {"2100-01-01", nullptr},      {"13/13/2024", nullptr},  {"1/2/345", nullptr},
        {"1/2/1899", nullptr},        {"12-05.2024", nullptr},  // mixed separators
        {"1.2.3", nullptr},           {"a1.2.30", nullptr},     // inside a word
        {"2024-03-15x", nullptr},                               // followed by a letter
        {"12024-03-15", nullptr},                               // five-digit first run
        {"2024-03-", nullptr},        {"2024-03", nullptr},
    };
    for (const Case& c : cases) {
        // A null date turns into an empty list, so a refused line must not yield a shorter date
        // from inside it either, such as "2024-03-15" out of "12024-03-15".
        const Facts expected = c.date ? Facts{{"Date", c.date}} : Facts{};
        EXPECT_EQ(facts_of_line(&extract_date_facts, c.line), expected) << c.line;
    }
}

TEST(DateFacts, NamedAndMarkedDatesWithTheirLabels)
{
    struct Case {
        const char* name;
        const char* line;
        L language;
        Facts expected;
    };
    // A line without a date keyword gets the plain label of the language, such as "Date" or
    // "Ngày". "March 123, 2024" must not be read as day 12, and the Vietnamese years "24" and
    // "20245" lie on both sides of the four digits needed. The Vietnamese value starts at "ngày",
    // so the place name in front stays out. CJK literals are split before a digit because the hex
    // escape would swallow it.
    const Case cases[] = {
        {"date of birth",
         "Date of birth: 01/02/1990",
         L::English,
         {{"Date of Birth", "01/02/1990"}}},
        {"due", "Due: 2024-04-01", L::English, {{"Due Date", "2024-04-01"}}},
        {"invoice date", "Invoice date 5/6/2024", L::English, {{"Invoice Date", "5/6/2024"}}},
        {"two dates on one line",
         "From 01/02/2024 to 2024-02-28",
         L::English,
         {{"Date", "01/02/2024"}, {"Date", "2024-02-28"}}},
        {"month name with ordinal",
         "Signed March 5th, 2024 in Oslo",
         L::English,
         {{"Date", "March 5th, 2024"}}},
        {"abbreviation with dot", "Sept. 30 2023", L::English, {{"Date", "Sept. 30 2023"}}},
        {"short abbreviation",
         "Expires: sep 30, 2023",
         L::English,
         {{"Expiration Date", "sep 30, 2023"}}},
        {"day first is not read", "5 March 2024", L::English, {}},
        {"month and year only", "March 2024", L::English, {}},
        {"month inside a word", "Remarch 5, 2024", L::English, {}},
        {"day out of range", "March 32, 2024", L::English, {}},
        {"three-digit day", "March 123, 2024", L::English, {}},
        {"May is a full name only", "May 1 2024", L::English, {{"Date", "May 1 2024"}}},
        {"Vietnamese words",
         "H\xC3\xA0 N\xE1\xBB\x99i, ng\xC3\xA0y 15 th\xC3\xA1ng 3 n\xC4\x83m 2024",
         L::Vietnamese,
         {{"Ng\xC3\xA0y", "ng\xC3\xA0y 15 th\xC3\xA1ng 3 n\xC4\x83m 2024"}}},
        {"Vietnamese two-digit year",
         "ng\xC3\xA0y 15 th\xC3\xA1ng 3 n\xC4\x83m 24",
         L::Vietnamese,
         {}},
        {"Vietnamese five-digit year",
         "ng\xC3\xA0y 15 th\xC3\xA1ng 3 n\xC4\x83m 20245",
         L::Vietnamese,
         {}},
        {"CJK markers",
         "\xE6\x94\xAF\xE6\x89\x95\xE6\x9C\x9F\xE9\x99\x90 2024\xE5\xB9\xB4"
         "3\xE6\x9C\x88"
         "15\xE6\x97\xA5",
         L::Japanese,
         {{"\xE6\x94\xAF\xE6\x89\x95\xE6\x9C\x9F\xE9\x99\x90",
           "2024\xE5\xB9\xB4"
           "3\xE6\x9C\x88"
           "15\xE6\x97\xA5"}}},
        {"CJK markers with spaces",
         "2024\xE5\xB9\xB4 3\xE6\x9C\x88 15\xE6\x97\xA5",
         L::Chinese,
         {{"\xE6\x97\xA5\xE6\x9C\x9F", "2024\xE5\xB9\xB4 3\xE6\x9C\x88 15\xE6\x97\xA5"}}},
        {"CJK two-digit year",
         "24\xE5\xB9\xB4"
         "3\xE6\x9C\x88"
         "15\xE6\x97\xA5",
         L::Chinese,
         {}},
        {"German due date",
         "F\xC3\xA4llig am 15.04.2024",
         L::German,
         {{"F\xC3\xA4lligkeitsdatum", "15.04.2024"}}},
        {"French invoice date",
         "Date de facture : 02/05/2024",
         L::French,
         {{"Date de facture", "02/05/2024"}}},
    };
    // The comparison is ordered: the line with two dates must give "01/02/2024" first, although
    // the second date has another shape.
    for (const Case& c : cases)
        EXPECT_EQ(facts_of_line(&extract_date_facts, c.line, c.language), c.expected) << c.name;
}

}  // namespace
}  // namespace TessivoCore
