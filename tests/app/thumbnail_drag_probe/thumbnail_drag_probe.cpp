// Shows a thumbnail list of four pages ("Page 1" to "Page 4") at the top left of the
// screen and, for each argument, drags the first page with Qt's own drag-and-drop to a
// place of the list: "<row>:upper" or "<row>:lower" (a quarter of the item's height from
// its top or bottom) or "end" (the empty area below the last item). Prints one line per
// argument, "<argument> <rows asked for>" ("none" when nothing was asked), then "order"
// and the item texts in list order. Exit code 0, or 2 when the list cannot be shown.
#include "app/shell/batch_panel/batch_thumbnail_list.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Tessivo::BatchThumbnailList list;
    QPixmap thumbnail(104, 136);
    thumbnail.fill(Qt::white);
    for (int i = 1; i <= 4; ++i)
        list.addItem(new QListWidgetItem(QIcon(thumbnail), QStringLiteral("Page %1").arg(i)));
    list.setGeometry(0, 0, 220, 900);
    list.show();
    if (!QTest::qWaitForWindowExposed(&list)) return 2;

    QList<int> asked;
    QObject::connect(&list, &Tessivo::BatchThumbnailList::internalReorderRequested,
                     [&asked](int row) { asked.append(row); });
    QWidget* viewport = list.viewport();
    const QRect first = list.visualItemRect(list.item(0));

    for (int a = 1; a < argc; ++a) {
        const QString place = QString::fromLocal8Bit(argv[a]);
        QPoint target(first.center().x(), list.visualItemRect(list.item(3)).bottom() + 60);
        if (place != QLatin1String("end")) {
            const QStringList parts = place.split(QLatin1Char(':'));
            const QRect item = list.visualItemRect(list.item(parts.value(0).toInt()));
            const int quarter = item.height() / 4;
            target = QPoint(item.center().x(), parts.value(1) == QLatin1String("upper")
                                                   ? item.top() + quarter
                                                   : item.bottom() - quarter);
        }
        asked.clear();
        QWindow* window = list.windowHandle();
        const QPoint targetInWindow = window->mapFromGlobal(viewport->mapToGlobal(target));
        // The drag runs its own event loop from the second move on; the drop is delivered
        // from inside it.
        QTimer::singleShot(0, [window, targetInWindow] {
            QTest::mouseMove(window, targetInWindow);
            QTest::mouseMove(window, targetInWindow + QPoint(1, 0));
            QTest::mouseRelease(window, Qt::LeftButton, {}, targetInWindow + QPoint(1, 0));
        });
        QTest::mousePress(viewport, Qt::LeftButton, {}, first.center());
        QTest::mouseMove(viewport, first.center() + QPoint(0, 5));
        QTest::mouseMove(viewport, first.center() + QPoint(0, 40));
        QString rows;
        for (const int row : asked) rows += QStringLiteral(" %1").arg(row);
        std::printf("%s%s\n", argv[a], rows.isEmpty() ? " none" : qPrintable(rows));
    }

    std::printf("order");
    for (int i = 0; i < list.count(); ++i) std::printf(" %s", qPrintable(list.item(i)->text()));
    std::printf("\n");
    return 0;
}
