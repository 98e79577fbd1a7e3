#include "tcp_gateway.h"

#include <QRegularExpression>

TcpGateway::TcpGateway(const QString& devicePath) {
    // Port 0: the system picks a free one and socat says which, on standard error.
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    socat_.start(QStringLiteral("socat"),
                 {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("-t"),
                  QStringLiteral("0.05"), QStringLiteral("TCP-LISTEN:0,bind=127.0.0.1,reuseaddr"),
                  QStringLiteral("FILE:%1,rawer").arg(devicePath)});
    if (!socat_.waitForStarted(5000))
        qFatal("socat did not start: %s", qPrintable(socat_.errorString()));
    static const QRegularExpression kListening(QStringLiteral("listening on .*:(\\d+)"));
    QByteArray log;
    for (;;) {
        const auto match = kListening.match(QString::fromLocal8Bit(log));
        if (match.hasMatch()) {
            port_ = quint16(match.captured(1).toUInt());
            return;
        }
        if (!socat_.waitForReadyRead(5000))
            qFatal("socat did not listen: %s", log.constData());
        log += socat_.readAll();
    }
}

TcpGateway::~TcpGateway() {
    // The program that used the gateway has ended; socat must not read the line any more.
    socat_.terminate();
    if (!socat_.waitForFinished(3000)) {
        socat_.kill();
        socat_.waitForFinished(3000);
    }
}

QString TcpGateway::portName() const {
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port_);
}
