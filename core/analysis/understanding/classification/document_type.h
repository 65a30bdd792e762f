// The eight document types of document understanding.
//
// Chosen by the classifier (document_classifier.h), shown under a localized name
// (document_type_names.h), carried by the summary and the document fields.
#pragma once

#include <cstdint>

namespace TessivoCore {

enum class DocumentType : std::int32_t {
    GeneralDocument = 0,  // the fallback when no rule wins
    Invoice = 1,
    Receipt = 2,
    ContractAgreement = 3,
    LetterMemo = 4,
    MedicalRecord = 5,
    FinancialStatement = 6,
    FormApplication = 7,
};

}  // namespace TessivoCore
