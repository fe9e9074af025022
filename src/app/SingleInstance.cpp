#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The handed-over message: the legacy message number, a newline, then the UTF-8 path.
constexpr const char* kMessage = "1074\n";

// A folder fit to hold the socket: a real folder (not a link), the user's own, closed to
// group and others, so nobody else can put a socket of theirs in its place.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString TSingleInstance::PrivateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/sorvela-%1").arg(::geteuid());
    // mkdir fails when the name exists; what is there is then checked like a new one.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent) {
    if (name.contains(QLatin1Char('/'))) {
        mPath = std::move(name);
    } else {
        const QString folder = PrivateFolder();
        if (!folder.isEmpty())
            mPath = folder + QLatin1Char('/') + name;
    }
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::HandToRunning(const QString& path, int timeoutMs) {
    if (mPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(mPath);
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
    if (mPath.isEmpty())
        return false;
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!mServer->listen(mPath)) {
        // Nobody answered on it, so the socket file is a leftover of a crash.
        QLocalServer::removeServer(mPath);
        if (!mServer->listen(mPath))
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
