// PageGeometryFeature: the geometry commands: quarter turns of the inspector's target pages,
// turning pages upright by their text, deskew and cropping dark borders, on the selection,
// on the whole batch or on the inspector's scope, all on the window's page edit task.
// Orientation, deskew and the crop are the page road's clean step. Made by the desktop's
// assembly; GUI thread only.
#pragma once

#include <QList>
#include <QString>

namespace Tessivo {

class WindowServices;

class PageGeometryFeature {
public:
    // Binds the feature's commands in `window`'s bindings; `window` outlives the feature.
    explicit PageGeometryFeature(WindowServices& window);

    // Each command does nothing while a long command runs, without the engine (which it
    // says) or without pages to work on, and reports in the status bar when its run ends.
    // Turns the target pages 90° counter-clockwise, 90° clockwise or 180°.
    void rotateLeft();
    void rotateRight();
    void rotate180();
    // Turns the selected pages (every page; the inspector's scope) upright by their text's
    // direction.
    void autoOrientSelected();
    void autoOrientAll();
    void autoOrientInScope();
    // Straightens the selected pages (every page; the inspector's scope).
    void autoDeskewSelected();
    void autoDeskewAll();
    void autoDeskewInScope();
    // Crops the dark borders off the selected (target) pages.
    void autoCropBordersSelected();
    void autoCropBordersInScope();

private:
    void turnTargetPages(int degrees, const QString& report);
    void cropBordersOf(const QList<int>& rows);

    WindowServices& window;
};

}  // namespace Tessivo
