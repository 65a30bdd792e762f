// The structured-field sidecars of a tessivo-cli run: the fields of every output
// document, as one JSON file and one CSV file.
//
// Builds on document understanding (fields, JSON and CSV writers). Called by the
// document output step after the documents; main thread.
#pragma once

#include "cli/run/cli_run_settings.h"
#include "cli/run/documents/document_grouping.h"
#include "core/analysis/understanding/fields/document_fields.h"

#include <string>
#include <vector>

namespace Tessivo {

// "[\n", each document's JSON object indented by two spaces and followed by "," when
// another follows and "\n", then "]\n".
std::string document_fields_list_to_json(const std::vector<TessivoCore::DocumentFields>& list);

// Extracts the fields of each document from its pages' recognised text (the document
// name as source), then writes settings.jsonPath (one object for one document, else an
// array) and settings.csvPath, each when set, through a temporary file renamed over the
// target only when complete, after the programs' output rule (core/writers/output_file.h);
// a missing folder is made. Prints "  [OK] Structured JSON -> <path> (<n> document[s])" or
// "[ERROR] Cannot write JSON export: <path>" (CSV alike).
// True when every requested sidecar was written.
bool writeFieldSidecars(const std::vector<CliSegment>& documents,
                        const std::vector<CliSwappedPage>& pages, const CliRunSettings& settings);

// For a run whose documents were not all written: each requested sidecar is left as it
// is, with "[ERROR] Structured JSON not written: a document of the run failed; <path> is
// unchanged.\n" (CSV alike) on standard error.
void refuseFieldSidecars(const CliRunSettings& settings);

}  // namespace Tessivo
