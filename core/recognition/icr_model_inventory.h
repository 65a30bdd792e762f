// The neural recogniser's model folder: where it is and which of its files are there.
//
// Used by engine creation, the OCR dispatcher's model check and the status lines that
// tell the user what is installed. Only reads the file system; no state, any thread.
#pragma once

#include <string>
#include <vector>

namespace TessivoCore {

inline constexpr const char* kDetectorModelFile = "ppocr_det.onnx";
inline constexpr const char* kRecognizerModelFile = "ppocr_rec.onnx";
inline constexpr const char* kDictionaryFile = "ppocr_rec_dict.txt";
inline constexpr const char* kHandwritingEncoderFile = "hw_trocr_encoder.onnx";
inline constexpr const char* kHandwritingDecoderFile = "hw_trocr_decoder.onnx";
inline constexpr const char* kHandwritingVocabFile = "hw_trocr_vocab.txt";
inline constexpr const char* kHandwritingSettingsFile = "hw_trocr.ini";
// What the user runs to install the print models.
inline constexpr const char* kFetchModelsScript = "scripts/fetch-icr-models";

struct IcrModelInventory {
    std::string modelDir;  // the resolved folder (native path bytes)
    bool hasDetector = false;
    bool hasRecognizer = false;
    bool hasDictionary = false;
    bool hasHandwriting = false;  // encoder, decoder and vocabulary all present
    // Those of the six files above (not the settings file) that are not regular files
    // (links followed), in the order detector, recogniser, dictionary, encoder, decoder,
    // vocabulary.
    std::vector<std::string> missingFiles;
};

// `configured` when not empty; else TESSIVO_MODELS_DIR when set and not empty; else
// "<base>/Tessivo/models" with base the first non-empty of LOCALAPPDATA, XDG_DATA_HOME
// and HOME + "/.local/share"; else the relative folder "models".
std::string default_models_directory(const std::string& configured);

// Resolves `configured` with default_models_directory and checks the six files.
// Never fails: anything that cannot be checked counts as missing.
IcrModelInventory inspect_model_directory(const std::string& configured);

// `folder` + "/" + `file` (no doubled separator when `folder` ends with one).
std::string model_file_path(const std::string& folder, const std::string& file);

}  // namespace TessivoCore
