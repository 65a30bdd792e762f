/*
 * Classifies short texts by keyword and compares the resulting document type. Keywords add points
 * to their type, five points are enough for a result, and the highest score wins, with ties going
 * to the earlier rule. Anything below that is a GeneralDocument. Many rows sit on one of these
 * edges, so changing a weight or the order of the rules can flip them.
 */
#include "core/analysis/understanding/classification/document_classifier.h"

#include "core/analysis/understanding/text/text_primitives.h"

#include <gtest/gtest.h>

#include <string>

namespace TessivoCore {
namespace {

TEST(DocumentClassifier, ScoresThresholdAndTies)
{
    struct Case {
        const char* name;
        const char* text;  // lowered as the analysis does
        DocumentType expected;
    };
    using T = DocumentType;
    // "this agreement" stops at 4 points, while "receipt" alone reaches 5. Repeating "tip" five
    // times adds nothing after the first, yet different weak keywords add up to a receipt.
    // Keywords match within a line's exact text, so "bank" and "statement" on separate lines do
    // not combine.
    const Case cases[] = {
        {"empty text", "", T::GeneralDocument},
        {"nothing matches", "minutes of the meeting\n", T::GeneralDocument},
        {"4 points are not enough", "this agreement\n", T::GeneralDocument},
        {"5 points are", "receipt\n", T::Receipt},
        {"overlapping keywords both count", "invoice #\n", T::Invoice},
        {"tie goes to the earlier rule", "invoice\nreceipt\n", T::Invoice},
        {"medical rule comes before the letter rule", "dear patient\n", T::MedicalRecord},
        {"a keyword counts once", "tip tip tip tip tip\n", T::GeneralDocument},
        {"matches inside longer words add up", "multiple tips, qty 3, private visa\n", T::Receipt},
        {"each 甲 counts for contracts", "\xE7\x94\xB2\xE6\x96\xB9\n", T::ContractAgreement},
        {"capital letters lowered: Dear Sir", "Dear Sir", T::LetterMemo},
        {"dear without the space does not match", "Dear,", T::GeneralDocument},
        {"upper-case HÓA ĐƠN is no Vietnamese keyword",
         "H\xC3\x93"
         "A \xC4\x90\xC6\xA0N",
         T::GeneralDocument},
        {"Hóa đơn is",
         "H\xC3\xB3"
         "a \xC4\x91\xC6\xA1n",
         T::Invoice},
        {"keyword split by a line break", "bank\nstatement\n", T::GeneralDocument},
        {"keyword split by a page boundary", "income\n statement\n", T::GeneralDocument},
        {"the higher score wins over the order", "invoice\nreceipt\ncashier\n", T::Receipt},
        {"German invoice", "rechnung\nmwst\n", T::Invoice},
        {"Japanese receipt", "\xE9\xA0\x98\xE5\x8F\x8E\xE6\x9B\xB8", T::Receipt},
        {"Chinese statement", "\xE5\xAF\xB9\xE8\xB4\xA6\xE5\x8D\x95", T::FinancialStatement},
        {"form", "application form\n", T::FormApplication},
        {"French letter", "madame, monsieur\n", T::LetterMemo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_document_type(to_lower_ascii(c.text)), c.expected) << c.name;
}

}  // namespace
}  // namespace TessivoCore
