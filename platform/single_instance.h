#pragma once
// One copy of the program per user: a local socket named for the user. A second copy asks
// the first to bring its active window forward and then ends without showing anything.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace qiming {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name of this program for the current user.
    static QString defaultName();

    explicit SingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy runs: it has been told to raise its active window, and this copy
    // must end showing nothing. False when this is the only copy: it now listens, and
    // activationRequested() fires whenever a later copy starts.
    bool activateRunningInstance();

    bool isListening() const;
    QString name() const { return name_; }

signals:
    void activationRequested();

private:
    bool tellRunningInstance();
    bool listen();
    void readRequest(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace qiming
