#pragma once

#include "frame/modbus_functions.h"
#include "link/character_format.h"
#include "link/comm_port.h"
#include "link/device_session.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <optional>

// What to look for: every combination of the baud rates and formats with every ID of the range.
// Over a TCP gateway only the IDs are probed: the gateway fixes the line settings.
struct ScanPlan {
    QString portName; // COMn, a device path, or tcp://HOST:PORT
    quint8 firstId = modbus::kFirstUnitId;
    quint8 lastId = modbus::kLastUnitId;
    QList<int> bauds;
    QList<CharacterFormat> formats;
    std::optional<int> probeTimeoutMs; // after the request's last byte; by default per baud rate
    bool stopAtFirst = false;
};

// One line setting that the scan tries: a baud rate and a format (none over TCP).
struct ScanLine {
    int baud = 0;
    std::optional<CharacterFormat> format;
    QString text() const; // "19200 8E1", or "TCP"
};

struct ScanHit {
    quint8 id = 0;
    ScanLine line;
    QString model;
};

// A baud rate or a character format that the port refused (a pseudo-terminal carries no parity,
// an adapter may lack 7 data bits): every line setting with it is skipped.
struct ScanSkip {
    ScanLine line;              // the first line setting that the port refused
    bool formatRefused = false; // its format, at every rate; otherwise its rate, in every format
    QString reason;
    QString text() const; // "7E2 at every baud rate", "14400 baud in every format"
};

// The baud rates a scan can try, and the formats: every one the devices can be set to (data bits
// 7 or 8, parity N, E or O, stop bits 1 or 2), the likely ones first: the factory's 8N1, the
// Modbus standard's 8E1, 8O1 and 8N2, then the rest of 8 data bits; 7 data bits last, as an RTU
// byte needs all 8 (a 7-bit line carries only the frames whose bytes stay below 80 hex).
inline const QList<int> kScanBauds = {2400, 4800, 9600, 14400, 19200, 38400, 115200};
inline const QStringList kScanFormats = {
    QStringLiteral("8N1"), QStringLiteral("8E1"), QStringLiteral("8O1"), QStringLiteral("8N2"),
    QStringLiteral("8E2"), QStringLiteral("8O2"), QStringLiteral("7E1"), QStringLiteral("7O1"),
    QStringLiteral("7N2"), QStringLiteral("7E2"), QStringLiteral("7O2"), QStringLiteral("7N1")};

// Probes for devices with the identity request ("Get": register 0002). A well-formed reply from
// the probed ID, an exception included, means a device is there. Garbled bytes (a device at
// another baud rate) never count.
class BusScan : public QObject {
    Q_OBJECT
public:
    explicit BusScan(QObject* parent = nullptr);

    // The line settings most likely in the field first: 115200, 9600 and 19200 at 8N1, then the
    // rest, faster rates first within each format.
    static QList<ScanLine> orderedLines(const QList<int>& bauds,
                                        const QList<CharacterFormat>& formats);
    // 100 ms plus the time the request and the longest reply take on the wire.
    static int defaultProbeTimeoutMs(int baud);

    // Starts the scan; false when the plan cannot run (errorString() says why).
    bool start(const ScanPlan& plan);
    // Stops at once; the port is closed.
    void stop();
    bool running() const { return running_; }
    QString errorString() const { return error_; }

    // The port the scan opens; tests put their own links under it (CommPort::useTransports).
    CommPort& port() { return port_; }

signals:
    void found(const ScanHit& hit);
    // After every probe: how many of how many, the line being tried, and the time left at most.
    void progress(int done, int total, const ScanLine& line, qint64 msLeft);
    // The port refused a baud rate or a format: the scan goes on without it.
    void skipped(const ScanSkip& skip);
    // `error` is set when the port could not be opened at all.
    void finished(int devicesFound, qint64 elapsedMs, bool stopped, const QString& error);

private:
    void openLine();
    void lineOpened();
    void lineOpenFailed(const QString& reason);
    void probeNext();
    void probeFinished(const Request& request, DeviceSession::Outcome outcome,
                       const QByteArray& reply);
    void reportProgress(const ScanLine& line, qint64 msLeft);
    void finish(bool stopped, const QString& error = {});
    int probeTimeoutMs(const ScanLine& line) const;
    bool refused(const ScanLine& line) const;
    int idCount() const { return plan_.lastId - plan_.firstId + 1; }
    qint64 msLeft() const;

    CommPort port_;
    DeviceSession session_;
    ScanPlan plan_;
    QList<ScanLine> lines_;
    QList<int> refusedBauds_;
    QStringList refusedFormats_;
    qsizetype lineIndex_ = 0;
    int nextId_ = 0;
    int done_ = 0;
    int reportedDone_ = 0; // done_ as the last progress() gave it
    std::optional<ScanLine> lastProbed_;
    int total_ = 0;
    int devicesFound_ = 0;
    bool anyLineOpened_ = false;
    bool running_ = false;
    QElapsedTimer elapsed_;
    QString error_;
};
