// A small HTTP server on 127.0.0.1 for the download tests: serves scripted answers by path
// (status, body, with or without Content-Length, a redirect, or a body that stops halfway)
// and records the paths asked for. Runs in the test's event loop; never reaches a real host.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace TessivoTest {

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    bool contentLength = true;  // false: the body ends when the connection closes
    bool stallHalfway = false;  // announce the whole body, send half, then nothing more
    QByteArray location;        // sent as Location (for 3xx answers)
};

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // "http://127.0.0.1:<port>".
    QString base() const;
    // Answers GET `path`; unknown paths get 404.
    void answer(const QString& path, const HttpAnswer& answer);
    // Paths asked for, in order.
    const QStringList& requests() const { return asked; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer* server = nullptr;
    QHash<QString, HttpAnswer> answers;
    QHash<QTcpSocket*, QByteArray> received;  // request bytes until the header ends
    QStringList asked;
    QList<QPointer<QTcpSocket>> stalled;  // kept open so the client sees a stall, not an end
};

// The base address of a port nothing listens on: connections are refused.
QString refusingBase();

// Runs the event loop until `done` holds. False (and a test failure) when it still does not
// after a minute, so that a broken build fails instead of hanging.
bool pumpUntil(const std::function<bool()>& done);

}  // namespace TessivoTest
