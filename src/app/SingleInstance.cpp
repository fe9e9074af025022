#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

namespace {
// The handed-over message: the legacy message number, a newline, then the UTF-8 path.
constexpr const char* kMessage = "1074\n";
} // namespace

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), mName(std::move(name)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::HandToRunning(const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(mName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QByteArray(kMessage) + path.toUtf8());
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool TSingleInstance::Listen() {
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(mName)) {
        // Nobody answered on it, so the socket file is a leftover of a crash.
        QLocalServer::removeServer(mName);
        if (!mServer->listen(mName))
            return false;
    }
    connect(mServer, &QLocalServer::newConnection, this, &TSingleInstance::onNewConnection);
    return true;
}

void TSingleInstance::onNewConnection() {
    while (QLocalSocket* socket = mServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        // A whole message has arrived once the sender disconnects. A peer sending more
        // than any path could be is cut off.
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer]() {
            buffer->append(socket->readAll());
            if (buffer->size() > 64 * 1024)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            if (!buffer->startsWith(kMessage))
                return;
            if (buffer->size() > 64 * 1024)
                return;
            emit activated(QString::fromUtf8(buffer->mid(static_cast<qsizetype>(qstrlen(kMessage)))));
        });
    }
}
