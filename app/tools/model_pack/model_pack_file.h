// One file of a model pack download: where it comes from and what it must be.
//
// Built by the download table (app/tools/downloads/download_table.h), fetched and verified by
// the model pack manager, listed in the pack manifest.
#pragma once

#include <QString>

namespace Tessivo {

struct ModelPackFile {
    QString fileName;               // name in the model folder ("ppocr_det.onnx", ...)
    QString url;                    // full address with the revision filled in
    QString expectedSha256;         // 64 upper-case hexadecimal characters
    qint64 expectedBytes = 0;       // size of the pinned file; a longer body is refused
    bool convertTokenizer = false;  // the handwriting tokenizer: converted, then deleted
};

}  // namespace Tessivo
