#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// The window's serial-port control: settings text, port number, open flag, output, and a receive
// event that carries one whole reply. Replies are framed by their length and CRC as soon as they
// are complete; a head that tells its length is held until it is, up to the reply time-out, and
// bytes that cannot start a reply end at the line's quiet gap. The logging category
// "tarvex.serial" (debug, off by default) says why bytes were released or discarded.
class CommPort : public QObject {
    Q_OBJECT
public:
    static constexpr int comEvReceive = 2;

    explicit CommPort(QObject* parent = nullptr);

    // "115200,n,8,1"; takes effect at the next open.
    void setSettings(const QString& settings) { settings_ = settings; }
    QString settings() const { return settings_; }

    // COM1..COM9; written while the port is closed.
    void setCommPort(int number) { commPort_ = number; }
    int commPort() const { return commPort_; }

    // true opens the port with the current port number and settings, false closes it. Returns
    // false when the port could not be opened; errorString() then says why and it stays closed.
    bool setPortOpen(bool open);
    bool portOpen() const { return serial_.isOpen(); }
    QString errorString() const { return error_; }
    QString devicePath() const { return serial_.portName(); }

    // Transmits exactly these bytes, in order; returns at once. False when the port did not take
    // them all; errorString() then says why.
    bool output(const QByteArray& bytes);

    // The baud rate of the settings text, for timing the line.
    int baudRate() const;

    // Releases whatever has arrived but is not yet a whole reply, as one receive event: the reply
    // time-out passed, so no more of it is coming.
    void releaseUnframed();

    // The bytes of the reply that the receive event reports, and taking them.
    int inBufferCount() const { return int(waiting_.size()); }
    QByteArray input();
    int commEvent() const { return commEvent_; }

signals:
    // A reply is waiting (commEvent() is comEvReceive).
    void OnComm();
    // The open port went away (adapter unplugged, far end closed); it is closed now.
    void portLost(const QString& reason);
    // The port closed, by a close or because it went away.
    void portClosed();

private:
    void readArrived();
    void quietGapElapsed();
    void holdLimitElapsed();
    void serialError(QSerialPort::SerialPortError error);
    void releaseCompleteReplies();
    void release(qsizetype length, const char* why);
    void discardBuffers();

    QSerialPort serial_;
    QTimer quietGap_;
    QTimer holdLimit_; // a head that tells its length waits no longer than the reply time-out
    QString settings_ = QStringLiteral("9600,n,8,1");
    int commPort_ = 1;
    QString error_;
    QByteArray unframed_; // arrived, not yet known to be a whole reply
    QByteArray waiting_;  // released to the receive event, not yet taken
    int commEvent_ = 0;
};
