#pragma once

#include <QByteArrayList>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <future>
#include <memory>
#include <utility>

// An HTTP server on 127.0.0.1 that serves canned answers from a thread of its own, so it answers while the test's
// thread waits (in a local event loop, or on a child process). Unknown paths get 404. It also answers requests
// sent to it as a proxy. It accepts a bounded number of connections and stops listening after two minutes.
class LoopbackHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        qsizetype cutAfter = -1; // send only this many bytes of the body, then close the connection
        bool held = false; // answer only after release()
        int trickleMs = 0; // send the body one byte at a time, one every trickleMs
        QByteArray reason{}; // empty: "OK" for 200, "Error" otherwise
    };

    LoopbackHttpServer()
    {
        std::promise<quint16> ready;
        std::future<quint16> port = ready.get_future();
        m_thread.reset(QThread::create([this, &ready] { serve(ready); }));
        m_thread->start();
        m_port = port.get();
    }

    ~LoopbackHttpServer()
    {
        m_thread->quit();
        m_thread->wait();
    }

    quint16 port() const { return m_port; }
    QUrl url(const QString& path = QString()) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

    void serve(const QString& path, const Response& response)
    {
        QMutexLocker lock(&m_mutex);
        m_responses.insert(path, response);
    }

    // Answers the held requests.
    void release()
    {
        QMetaObject::invokeMethod(m_context, [this] {
            const auto held = std::exchange(m_held, {});
            for (const auto& [socket, response] : held) {
                if (socket) {
                    answer(socket, response);
                }
            }
        });
    }

    QStringList requestedPaths() const
    {
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }
    QByteArrayList userAgents() const
    {
        QMutexLocker lock(&m_mutex);
        return m_agents;
    }
    // Requests waiting for release().
    int heldCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_heldCount;
    }

private:
    static constexpr int MaxConnections = 200;

    void serve(std::promise<quint16>& ready)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_context = &server;
        int connections = 0;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                if (++connections > MaxConnections) {
                    socket->abort();
                    continue;
                }
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    const qsizetype end = request->indexOf("\r\n\r\n");
                    if (end >= 0) {
                        received(socket, request->left(end));
                        request->clear();
                    }
                });
            }
        });
        QTimer::singleShot(120000, &server, &QTcpServer::close);
        ready.set_value(server.serverPort());
        QEventLoop loop;
        loop.exec();
        m_context = nullptr;
    }

    void received(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // A proxy request names the whole URL; a direct one only the path.
        const QString path = QUrl(QString::fromUtf8(requestLine.value(1))).path();
        QByteArray agent;
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:")) {
                agent = line.mid(11).trimmed();
            }
        }
        Response response{404, "not found"};
        {
            QMutexLocker lock(&m_mutex);
            m_paths << path;
            m_agents << agent;
            response = m_responses.value(path, response);
            if (response.held) {
                ++m_heldCount;
            }
        }
        if (response.held) {
            m_held.append({QPointer<QTcpSocket>(socket), response});
        } else {
            answer(socket, response);
        }
    }

    static void answer(QTcpSocket* socket, const Response& response)
    {
        const QByteArray body = response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
        const QByteArray reason = !response.reason.isEmpty() ? response.reason
            : response.status == 200                         ? QByteArray("OK")
                                                             : QByteArray("Error");
        socket->write("HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason
                      + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                      + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n");
        if (response.trickleMs <= 0) {
            socket->write(body);
            socket->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (*sent >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(response.trickleMs);
    }

    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    QObject* m_context = nullptr;
    mutable QMutex m_mutex;
    QHash<QString, Response> m_responses;
    QStringList m_paths;
    QByteArrayList m_agents;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held; // only touched in the server's thread
    int m_heldCount = 0;
};
