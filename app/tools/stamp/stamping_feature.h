// StampingFeature: Bates numbering and endorsement stamps on the batch's pages: the stamp
// dialog (CommandId::StampDialog), the quick stamp of the whole batch with the stored
// settings (CommandId::QuickStampBatch) and the stamp run on the window's task. Builds on
// the stamp renderer and settings of the imaging core and on the window's page-edit task.
// Made by the desktop's assembly; GUI thread only.
#pragma once

#include <QList>

namespace Tessivo {

class WindowServices;
struct StampSettings;

class StampingFeature {
public:
    // Binds the feature's commands in `window`'s bindings; `window` outlives the feature.
    explicit StampingFeature(WindowServices& window);

    // Asks for stamp settings and what to stamp, stores the settings and stamps the chosen
    // pages. Nothing while a long command runs.
    void openDialog();
    // Stamps every page with the stored settings; without pages, says so. Nothing while a
    // long command runs.
    void quickStampBatch();

private:
    void applyStamp(const QList<int>& rows, const StampSettings& settings);

    WindowServices& window;
};

}  // namespace Tessivo
