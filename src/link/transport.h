#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// What carries the RTU frames to the device and back: a serial line, a TCP connection to a
// serial-to-Ethernet gateway, Modbus TCP (which turns them into its own framing and back), or an
// in-memory loopback in tests.
class Transport : public QObject {
    Q_OBJECT
public:
    enum class OpenState { Open, Opening, Failed };
    // What of its line settings the device refused at the last open, when that is why it failed.
    enum class Refusal { None, BaudRate, CharacterFormat };

    using QObject::QObject;
    ~Transport() override;

    // Opens at once (Open), fails at once (Failed: errorString() says why), or goes on opening
    // and later emits opened() or openFailed().
    virtual OpenState open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Takes all of `bytes` or reports false; errorString() then says why.
    virtual bool write(const QByteArray& bytes) = 0;
    // Every byte that has arrived and not been read yet; a link that tells strays apart stops
    // before the next one.
    virtual QByteArray readAll() = 0;
    // The whole reply that readAll() stopped before, taken: one that the link itself knows
    // answers none of its requests (Modbus TCP: another transaction id). Empty when none waits.
    virtual QByteArray takeStray() { return {}; }
    // Drops whatever waited from before the open.
    virtual void discardInput() = 0;

    virtual QString errorString() const = 0;
    virtual Refusal refusal() const { return Refusal::None; }
    // The line's baud rate, for timing; 0 where the link has none (TCP, loopback).
    virtual int baudRate() const = 0;

signals:
    void opened();
    void openFailed(const QString& reason);
    void readyRead();
    // The open link went away (adapter unplugged, far end closed); it is closed now.
    void lost(const QString& reason);
};
