// OcrPreferencesFeature: the choice of OCR engine and its settings: the preferences dialog
// (CommandId::OcrPreferencesDialog) and the inspector's engine combo. A new choice is stored,
// shown in the inspector and makes every page's recognised text stale. Builds on the OCR
// settings of the recognition layer; offers the model pack (CommandId::ManageOcrModels) when
// the neural engine is chosen without its models. Made by the desktop's assembly; GUI thread
// only.
#pragma once

namespace Tessivo {

class WindowServices;

class OcrPreferencesFeature {
public:
    // Binds the feature's command in `window`'s bindings; `window` outlives the feature.
    explicit OcrPreferencesFeature(WindowServices& window);

    // Asks for the engine, handwriting mode, device and model folder; an accepted choice is
    // stored and replaces the window's.
    void openDialog();
    // The inspector's engine combo chose `engine` (0 operating-system OCR, 1 neural, 2 automatic;
    // others are ignored): stored, after offering the model pack when the neural engine
    // lacks its models.
    void chooseEngine(int engine);

private:
    WindowServices& window;
};

}  // namespace Tessivo
