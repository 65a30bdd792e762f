/*
 * Opens the model pack dialog on the model folder of the OCR settings in use and refreshes the
 * models button after it closes.
 */
#include "app/tools/model_pack/model_pack_feature.h"

#include "app/shell/commands/command_bindings.h"
#include "app/shell/prompts.h"
#include "app/shell/window_services.h"
#include "app/tools/model_pack/ocr_model_dialog.h"
#include "core/recognition/qt/ocr_settings.h"

namespace Tessivo {

ModelPackFeature::ModelPackFeature(WindowServices& window) : window(window)
{
    window.commandBindings().bind(CommandId::ManageOcrModels, [this] { manageModels(); });
}

void ModelPackFeature::manageModels()
{
    OcrModelDialog dialog(window.ocrSettingsInUse().modelDir, window.dialogParent());
    prompts().runDialog(dialog);
    // Done whatever the dialog returned, since a failed run may still have installed files.
    window.updateModelsButton();
}

}  // namespace Tessivo
