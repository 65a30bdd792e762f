/*
 * Answers HTTP requests from a table of scripted replies keyed by path, inside the event loop of
 * the thread that runs the test. Each new connection is wired to a handler that gathers bytes up
 * to the blank line ending the headers, looks the path up and writes one reply, then closes the
 * connection or leaves it open half sent. The caller has to keep the event loop turning, or no
 * request is ever read.
 */
#include "tests/app/tools/downloads/loopback_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace TessivoTest {
namespace {

QByteArray reason(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, which base() reads back.
    EXPECT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    connect(server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several queued connections, so the queue is drained.
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // A client that hung up first has had its socket deleted, which leaves a null entry here.
    for (const QPointer<QTcpSocket>& socket : stalled)
        if (socket) socket->abort();
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort());
}

void LoopbackHttpServer::answer(const QString& path, const HttpAnswer& answer)
{
    answers.insert(path, answer);
}

void LoopbackHttpServer::serve(QTcpSocket* socket)
{
    // A request may arrive in pieces, so its bytes are kept per socket. The reference dies with
    // received.remove(), so the request line is copied out before that.
    QByteArray& request = received[socket];
    request += socket->readAll();
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    received.remove(socket);
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    asked << path;

    const HttpAnswer answer = answers.value(path, HttpAnswer{404, "not here", true, false, {}});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                      reason(answer.status) + "\r\nConnection: close\r\n";
    if (answer.contentLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (answer.stallHalfway) {
        // A 9-byte body sends 4 bytes, while Content-Length, if sent, still says 9.
        socket->write(answer.body.left(answer.body.size() / 2));
        stalled << socket;
        return;
    }
    socket->write(answer.body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

QString refusingBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // Listening briefly yields a free port number; closing gives the port up, so connecting to it
    // is refused.
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

bool pumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer limit(60000);
    while (!done()) {
        if (limit.hasExpired()) {
            ADD_FAILURE() << "the awaited condition did not come about";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

}  // namespace TessivoTest
