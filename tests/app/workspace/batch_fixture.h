// A main window holding a small batch the way page intake leaves it: pages "A", "B", ...
// with their swap files, thumbnails and one list item each, page 0 current.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/shell/batch_panel/batch_thumbnail_list.h"
#include "core/imaging/qt/swap/page_swap_store.h"
#include "core/imaging/qt/swap/swap_raw_gray.h"
#include "tests/support/desktop/batch_records.h"
#include "tests/support/desktop/desktop_test.h"
#include "tests/support/desktop/main_window_parts.h"
#include "tests/support/desktop/main_window_test_access.h"

#include <QListWidgetItem>

#include <memory>

namespace TessivoTest {

using Access = Tessivo::MainWindowTestAccess;

class BatchWindowTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        window = std::make_unique<Tessivo::DesktopWindow>();
    }

    // Pages named "A", "B", ... in order, each resident with a 40 x 50 grey original (tone
    // 20 * i + 10) and its pristine file in the swap store.
    void addPages(int count)
    {
        for (int i = 0; i < count; ++i) {
            Tessivo::BatchPage page;
            page.swapId = ++store().lastSwapId;
            page.sourceName = QString(QChar(u'A' + i));
            const int tone = 20 * i + 10;
            page.original = QImage(40, 50, QImage::Format_Grayscale8);
            page.original.fill(QColor(tone, tone, tone));
            page.bitonalImage = QImage(40, 50, QImage::Format_Grayscale8);
            page.bitonalImage.fill(Qt::white);
            page.pageWidth = 40;
            page.pageHeight = 50;
            Tessivo::writeRawGray(store().pristinePath(page.swapId), page.original);
            records().append(page);
            thumbnails().setOriginal(page.swapId, QPixmap::fromImage(page.original));
            thumbnails().setBitonal(page.swapId, QPixmap::fromImage(page.bitonalImage));
            list()->addItem(new QListWidgetItem);
        }
        Access::updateBatchControls(*window);
    }
    // The source names in batch order, joined: "ACEBD".
    QString order()
    {
        QString names;
        for (const Tessivo::BatchPage& page : records()) names += page.sourceName;
        return names;
    }
    void select(std::initializer_list<int> rows)
    {
        list()->clearSelection();
        for (const int row : rows) list()->item(row)->setSelected(true);
    }
    QList<int> selectedRows()
    {
        QList<int> rows;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->isSelected()) rows.append(i);
        return rows;
    }

    QList<Tessivo::BatchPage>& records()
    {
        return TessivoTest::pageRecords(Access::batch(*window));
    }
    Tessivo::PageThumbnails& thumbnails()
    {
        return TessivoTest::pageThumbnails(Access::batch(*window));
    }
    Tessivo::PageSwapStore& store() { return Access::batch(*window).swapStore(); }
    Tessivo::BatchThumbnailList* list()
    {
        return TessivoTest::windowPart<Tessivo::BatchThumbnailList>(*window);
    }

    std::unique_ptr<Tessivo::DesktopWindow> window;
};

}  // namespace TessivoTest
