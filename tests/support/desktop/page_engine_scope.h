// Puts a stand-in OCR engine behind the desktop's page OCR on demand for a test's life, then
// the engine it replaced back.
#pragma once

#include "app/shell/page_recognizer.h"

#include <utility>

namespace TessivoTest {

class EngineScope {
public:
    explicit EngineScope(Tessivo::PageRecognizer engine)
        : previous(Tessivo::installPageRecognizer(std::move(engine)))
    {
    }
    ~EngineScope() { Tessivo::installPageRecognizer(previous); }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Tessivo::PageRecognizer previous;
};

}  // namespace TessivoTest
