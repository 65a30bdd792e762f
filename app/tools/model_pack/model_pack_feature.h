// ModelPackFeature: the manager of the offline neural models (CommandId::ManageOcrModels):
// downloads and checks the model pack in the folder of the window's OCR settings, then
// shows on the inspector's models button whether the models are ready. Made by the
// desktop's assembly; GUI thread only.
#pragma once

namespace Tessivo {

class WindowServices;

class ModelPackFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit ModelPackFeature(WindowServices& window);

    // Runs the model pack dialog on the configured model folder.
    void manageModels();

private:
    WindowServices& window;
};

}  // namespace Tessivo
