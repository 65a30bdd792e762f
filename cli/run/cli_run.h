// The road of one tessivo-cli run, from the raw arguments to the exit code.
//
// In order: console and platform set-up, the command line, input collection, the option
// and clash checks, the OCR engine choice, the --ocr-dump file, the run's engine and swap
// store, the streaming of every input through the page pipeline, the documents and
// sidecars, the OCR summary and the completion line.
#pragma once

namespace Tessivo {

// Runs tessivo-cli with `argv` (UTF-8 bytes, program name first) and returns its exit
// code: 0 every document and sidecar written (or help, version), 1 a failure while
// running (nothing is written when it comes before the documents), 2 a wrong option
// value, input or output name. Makes the Qt application object itself; call once, from
// main, on the main thread.
int runTessivoCli(int argc, char** argv);

}  // namespace Tessivo
