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

// The baud rates a scan can try, and the formats.
inline const QList<int> kScanBauds = {2400, 4800, 9600, 14400, 19200, 38400, 115200};
inline const QStringList kScanFormats = {QStringLiteral("8N1"), QStringLiteral("8E1"),
                                         QStringLiteral("8O1"), QStringLiteral("8N2")};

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

signals:
    void found(const ScanHit& hit);
    // After every probe: how many of how many, the line being tried, and the time left at most.
    void progress(int done, int total, const ScanLine& line, qint64 msLeft);
    // The port refused a line setting (a pseudo-terminal cannot carry parity): it is skipped.
    void lineSkipped(const ScanLine& line, const QString& reason);
    // `error` is set when the port could not be opened at all.
    void finished(int devicesFound, qint64 elapsedMs, bool stopped, const QString& error);

private:
    void openLine();
    void lineOpened();
    void lineOpenFailed(const QString& reason);
    void probeNext();
    void probeFinished(const Request& request, DeviceSession::Outcome outcome,
                       const QByteArray& reply);
    void finish(bool stopped, const QString& error = {});
    int probeTimeoutMs(const ScanLine& line) const;
    qint64 msLeft() const;

    CommPort port_;
    DeviceSession session_;
    ScanPlan plan_;
    QList<ScanLine> lines_;
    qsizetype lineIndex_ = 0;
    int nextId_ = 0;
    int done_ = 0;
    int total_ = 0;
    int devicesFound_ = 0;
    bool anyLineOpened_ = false;
    bool running_ = false;
    QElapsedTimer elapsed_;
    QString error_;
};
