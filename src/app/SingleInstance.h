#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running Sorvela per user session. The first start listens on a local socket named
// "Sorvela" in the user's private runtime folder; a later start connects, hands over the
// path it was given (or nothing) and ends. A socket left behind by a crashed instance is
// removed and taken over.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` is a socket file name or a full path; a bare name lives in PrivateFolder().
    explicit TSingleInstance(QString name = QStringLiteral("Sorvela"), QObject* parent = nullptr);

    // A folder only this user can enter: XDG_RUNTIME_DIR when it is a folder of the user's
    // own that nobody else may open, else "sorvela-UID" in the temporary folder, made with
    // mode 0700. Empty when neither can be had safely (another account owns the name, or
    // it is open to others): the program then runs without a hand-over.
    static QString PrivateFolder();
    ~TSingleInstance() override;

    // The socket's full path; empty when there is no private folder for it.
    QString ServerPath() const { return mPath; }
    // True when another instance answered; `path` (may be empty) was then sent to it.
    bool HandToRunning(const QString& path, int timeoutMs = 1000);
    // Starts listening; false only when the name cannot be taken even after clearing a
    // stale socket.
    bool Listen();

signals:
    // Another start asked this instance to come forward, with a file path or empty.
    void activated(const QString& path);

private:
    void onNewConnection();

    QString mPath;
    QLocalServer* mServer = nullptr;
};
