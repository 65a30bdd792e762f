// Cancels a long operation's progress dialog from inside the operation: a zero-interval
// timer runs on every pass of the event processing the operation does between pages, and
// cancels each visible progress dialog of `window` once it has reached `value`.
#pragma once

#include <QObject>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace TessivoTest {

class CancelAt : public QObject {
public:
    CancelAt(QWidget& window, int value) : window(window), value(value)
    {
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this] {
            for (QProgressDialog* dialog : this->window.findChildren<QProgressDialog*>()) {
                if (dialog->isVisible() && dialog->value() >= this->value) dialog->cancel();
            }
        });
        timer.start();
    }

private:
    QWidget& window;
    int value;
    QTimer timer;
};

}  // namespace TessivoTest
