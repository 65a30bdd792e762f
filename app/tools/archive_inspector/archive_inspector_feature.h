// ArchiveInspectorFeature: "Inspect / Verify PDF/A-3 Compliance Archive..."
// (CommandId::InspectPdfA3Archive): reads a PDF the user picks and shows the checks of its
// embedded originals (archive_inspector_dialog.h), or says why there is nothing to show.
// Builds on the archive reader of the writers. Made by the desktop's assembly; GUI thread
// only.
#pragma once

namespace Tessivo {

class WindowServices;

class ArchiveInspectorFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit ArchiveInspectorFeature(WindowServices& window);

    // Asks for a PDF (starting in the last export folder) and inspects it: an invalid or
    // oversized file and one without embedded originals are refused in a message box.
    void inspect();

private:
    WindowServices& window;
};

}  // namespace Tessivo
