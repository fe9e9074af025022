#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running Sorvela per user session. The first start listens on a local socket named
// "Sorvela"; a later start connects, hands over the path it was given (or nothing) and
// ends. A socket left behind by a crashed instance is removed and taken over.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString name = QStringLiteral("Sorvela"), QObject* parent = nullptr);
    ~TSingleInstance() override;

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

    QString mName;
    QLocalServer* mServer = nullptr;
};
