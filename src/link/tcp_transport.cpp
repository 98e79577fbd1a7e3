#include "link/tcp_transport.h"

TcpTransport::TcpTransport(const QString& host, quint16 port, QObject* parent)
    : Transport(parent), host_(host), port_(port) {
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(kConnectTimeoutMs);
    connect(&connectTimer_, &QTimer::timeout, this, &TcpTransport::connectTimedOut);
    connect(&socket_, &QTcpSocket::connected, this, &TcpTransport::connected);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &TcpTransport::socketError);
    connect(&socket_, &QTcpSocket::disconnected, this, &TcpTransport::disconnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &Transport::readyRead);
    // A gateway that sends faster than the window can look at it is held back by TCP itself,
    // rather than filling memory.
    constexpr qint64 kMostBuffered = 64 * 1024;
    socket_.setReadBufferSize(kMostBuffered);
}

TcpTransport::~TcpTransport() {
    close(); // the socket's own destruction then reports no loss
}

Transport::OpenState TcpTransport::open() {
    opening_ = true;
    closing_ = false;
    connectTimer_.start();
    socket_.connectToHost(host_, port_);
    return OpenState::Opening;
}

void TcpTransport::close() {
    closing_ = true;
    opening_ = false;
    connectTimer_.stop();
    socket_.abort();
}

bool TcpTransport::isOpen() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool TcpTransport::write(const QByteArray& bytes) {
    if (socket_.write(bytes) == bytes.size()) {
        // Sent now rather than on the event loop's next turn: the round trip starts here.
        socket_.flush();
        return true;
    }
    error_ = socket_.errorString();
    return false;
}

void TcpTransport::connected() {
    opening_ = false;
    connectTimer_.stop();
    // Small frames go out at once rather than waiting to be merged.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    emit opened();
}

void TcpTransport::socketError() {
    error_ = socket_.errorString();
    if (!opening_)
        return; // a drop of an open connection ends in disconnected()
    opening_ = false;
    connectTimer_.stop();
    socket_.abort();
    emit openFailed(error_);
}

void TcpTransport::connectTimedOut() {
    if (!opening_)
        return;
    opening_ = false;
    socket_.abort();
    error_ = QStringLiteral("no answer from %1:%2 within %3 s")
                 .arg(host_)
                 .arg(port_)
                 .arg(kConnectTimeoutMs / 1000);
    emit openFailed(error_);
}

void TcpTransport::disconnected() {
    if (closing_ || opening_)
        return;
    emit lost(error_.isEmpty() ? QStringLiteral("the connection was closed") : error_);
}
