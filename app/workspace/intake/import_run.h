// ImportRun: one run of ImportFeature::importFilePaths, shared by its steps. Its decoding
// side (the task's thread) and its GUI side take turns: the GUI thread touches it only while
// the decoding waits for it.
#pragma once

#include "app/shell/batch/page_step_files.h"
#include "app/shell/intake_page.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Tessivo {

struct ImportRun {
    std::unique_ptr<QProgressDialog> progress;  // 100 steps per file
    QElapsedTimer clock;
    int firstNewPage = 0;  // where the batch ended before the run
    int fileCount = 0;
    int fileIndex = 0;
    bool cancelled = false;
    int importedPages = 0;
    QStringList failedFiles;  // the lines of the closing warning
    // Of the file being decoded: its pages delivered, their indexes, and the most pages the
    // decoder said it holds; the pages it refused, what it returned and whether it stopped.
    QFileInfo file;
    int deliveredPages = 0;
    QList<int> deliveredIndexes;
    int reportedPageCount = 0;
    QList<int> refusedIndexes;
    int decoded = 0;
    bool stopped = false;
    // Of the page being prepared: its name, the window's intake settings when it came in and
    // its files as the batch planned them.
    QString pageName;
    IntakeSettings settings;
    PageStepFiles files;
    // The page view of the run's first page, made on the task's thread.
    QImage shownOriginal;
    QImage shownBitonal;
};

}  // namespace Tessivo
