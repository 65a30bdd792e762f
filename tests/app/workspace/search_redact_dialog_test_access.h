// The tests' way to the search and redaction studio's private widgets (the class names this
// one as its friend).
#pragma once

#include "app/workspace/search_redact_dialog.h"

namespace Tessivo {

class SearchRedactDialogTestAccess {
public:
    static QTreeWidget* resultTree(SearchRedactDialog& d) { return d.resultTree; }
    static QLabel* statusLabel(SearchRedactDialog& d) { return d.statusLabel; }
    static QPushButton* prevButton(SearchRedactDialog& d) { return d.prevButton; }
    static QPushButton* nextButton(SearchRedactDialog& d) { return d.nextButton; }
    static QPushButton* burnButton(SearchRedactDialog& d) { return d.burnButton; }
};

}  // namespace Tessivo
