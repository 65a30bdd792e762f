// PageIntake: the road every new page takes into the batch, shared by the import and the
// scanning: a page prepared for the batch (prepareIntakePage, with the window's intake
// settings) joins it with its swap files and thumbnail; a scanned page is then shown, an
// imported one left for its import to show. Also the one way a page enters at once, prepared
// on the GUI thread (addPageImage).
//
// Works through the window's narrow face (WindowServices): the batch, the engine and intake
// settings, the status bar and the page views. Made by the window's assembly before the
// features that use it; the window outlives it. GUI thread only.
#pragma once

#include <QString>

#include <string>

class QElapsedTimer;
class QImage;

namespace Tessivo {

class WindowServices;
struct IntakePage;

class PageIntake {
public:
    explicit PageIntake(WindowServices& window);

    // `image` (any format; a null image adds nothing) prepared now with the window's intake
    // settings at `dpi`, then joined as joinIntakePage does. False, adding nothing, as there,
    // and without an engine (engineReady says why).
    bool addPageImage(const QImage& image, int dpi, const QString& displayName,
                      const QString& baseName, bool fromImport);

    // The prepared page joins the batch as page `displayName` of stem `baseName`, with its
    // swap files and thumbnail item; the evictions its files planned are put in place either
    // way. A scanned page (`fromImport` false) becomes current and is shown with its size,
    // resolution and the time since `clock` started in the engine status; an imported one only
    // shows its threshold in the inspector. False, adding nothing, for a page that could not be
    // prepared (the engine failed on it or refused it) or a blank page while "Auto-Skip Blank
    // Pages" is checked (a scanned one says so in the status bar). A page that could not be
    // prepared sets `failure` (may be null) to the reason, and a scanned one also says
    // "<displayName> could not be prepared: <reason>." in the status bar; the import names it
    // in its load warning.
    bool joinIntakePage(IntakePage prepared, const QString& displayName, const QString& baseName,
                        bool fromImport, const QElapsedTimer& clock, std::string* failure);

private:
    WindowServices& window;
};

}  // namespace Tessivo
