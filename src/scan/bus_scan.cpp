/*
 * Finds Modbus devices by sending the identity request to every ID on every line setting in turn.
 * start() checks the plan, orders the settings and queues openLine(). openLine() walks lines_,
 * skips settings whose rate or format the port refused, and opens the port; lineOpened() then
 * follows either at once or by signal. probeNext() submits one probe, and probeFinished() counts
 * it, reports a hit and the progress, and moves to the next ID. When the IDs run out, the port
 * closes and openLine() takes the next line. lineIndex_, nextId_ and done_ carry the position
 * between these calls, and finish() ends every path.
 */
#include "scan/bus_scan.h"

#include "device/config_decoders.h"
#include "frame/crc.h"
#include "frame/modbus_functions.h"
#include "link/device_reply.h"
#include "link/reply_framing.h"

#include <algorithm>

namespace {

constexpr quint16 kVersionRegister = 0x0002;
constexpr qsizetype kRequestBytes = 8;
// A function-03 reply with one register: ID, function, count, two data bytes and two CRC bytes.
constexpr qsizetype kLongestIdentityReply = 7;
constexpr int kSettleMs = 100;
// The rates that factory-state devices use, in the order they are most often met.
const QList<int> kLikelyBauds = {115200, 9600, 19200};

// Reads one register at kVersionRegister in eight bytes (kRequestBytes); the CRC is appended low
// byte first.
QByteArray identityRequest(quint8 id) {
    QByteArray frame;
    frame.append(char(id)).append(char(modbus::kReadHoldingRegisters));
    frame.append(char(kVersionRegister >> 8)).append(char(kVersionRegister & 0xFF));
    // A register count of 1, high byte first.
    frame.append('\0').append('\1');
    const quint16 crc = crc16(frame);
    return frame.append(char(crc & 0xFF)).append(char(crc >> 8));
}

} // namespace

QString ScanLine::text() const {
    if (!format)
        return QStringLiteral("TCP");
    // A line with no format is the single TCP line that start() builds.
    return QStringLiteral("%1 %2").arg(baud).arg(format->text());
}

QString ScanSkip::text() const {
    if (formatRefused)
        return QStringLiteral("%1 at every baud rate").arg(line.format->text());
    return QStringLiteral("%1 baud in every format").arg(line.baud);
}

BusScan::BusScan(QObject* parent) : QObject(parent), session_(port_) {
    connect(&port_, &CommPort::portOpened, this, &BusScan::lineOpened);
    connect(&port_, &CommPort::openFailed, this, &BusScan::lineOpenFailed);
    // Losing the port mid-scan ends the scan as failed, with the port's reason.
    connect(&port_, &CommPort::portLost, this,
            [this](const QString& reason) { finish(false, reason); });
    connect(&session_, &DeviceSession::finished, this, &BusScan::probeFinished);
}

// Example: bauds {9600, 115200, 2400} with formats 8N1 and 8E1 give 115200 8N1 and 9600 8N1, then
// 2400 8N1, then 115200, 9600 and 2400 at 8E1.
QList<ScanLine> BusScan::orderedLines(const QList<int>& bauds,
                                      const QList<CharacterFormat>& formats) {
    QList<int> byRate = bauds;
    std::sort(byRate.begin(), byRate.end(), std::greater<>());
    QList<ScanLine> lines;
    // The format is found by its text, so without 8N1 in `formats` no line is moved to the front.
    const auto eightN1 = std::find_if(formats.begin(), formats.end(),
                                      [](const CharacterFormat& f) { return f.text() == u"8N1"; });
    if (eightN1 != formats.end()) {
        for (int baud : kLikelyBauds) {
            if (bauds.contains(baud))
                lines.append({baud, *eightN1});
        }
    }
    for (const CharacterFormat& format : formats) {
        for (int baud : byRate) {
            // This skips only the pairs already added above; an 8N1 rate outside kLikelyBauds
            // keeps its place by rate.
            const bool early = format.text() == u"8N1" && kLikelyBauds.contains(baud);
            if (!early)
                lines.append({baud, format});
        }
    }
    return lines;
}

// The wire time of 8 request bytes and 7 reply bytes at `baud` is added to the settle time.
int BusScan::defaultProbeTimeoutMs(int baud) {
    return kSettleMs + reply_framing::wireTimeMs(kRequestBytes, baud) +
           reply_framing::wireTimeMs(kLongestIdentityReply, baud);
}

bool BusScan::start(const ScanPlan& plan) {
    // error_ is cleared first so that errorString() speaks only of this call.
    error_.clear();
    if (running_) {
        error_ = QStringLiteral("a scan is running");
        return false;
    }
    if (!modbus::isUnitId(plan.firstId) || !modbus::isUnitId(plan.lastId) ||
        plan.firstId > plan.lastId) {
        error_ = QStringLiteral("the ID range must lie within 01..F7, first to last");
        return false;
    }
    plan_ = plan;
    port_.setPortName(plan.portName);
    // Over TCP, one line without a format stands for the gateway's own settings, so setSettings is
    // never called.
    if (port_.isTcp())
        lines_ = {ScanLine{}};
    else
        lines_ = orderedLines(plan.bauds, plan.formats);
    if (lines_.isEmpty()) {
        error_ = QStringLiteral("choose at least one baud rate and one format");
        return false;
    }
    // The total covers every ID on every line, refused ones included: for IDs 1 to 247 on 3 lines
    // it is 741. A refused line later adds its IDs to done_, so the progress still reaches this
    // total.
    total_ = idCount() * int(lines_.size());
    done_ = 0;
    reportedDone_ = 0;
    lastProbed_.reset();
    devicesFound_ = 0;
    lineIndex_ = 0;
    refusedBauds_.clear();
    refusedFormats_.clear();
    anyLineOpened_ = false;
    running_ = true;
    elapsed_.start();
    // From the event loop, so that every signal comes after start() has returned.
    QMetaObject::invokeMethod(this, &BusScan::openLine, Qt::QueuedConnection);
    return true;
}

void BusScan::stop() {
    if (running_)
        finish(true);
}

void BusScan::openLine() {
    // The loop continues only past refused lines and lines whose open failed at once; an opened or
    // still-opening port returns, and the scan resumes from lineOpened() and probeNext().
    while (running_ && lineIndex_ < lines_.size()) {
        const ScanLine& line = lines_[lineIndex_];
        if (!refused(line)) {
            if (line.format)
                port_.setSettings(settingsText(line.baud, *line.format));
            if (port_.setPortOpen(true)) {
                lineOpened();
                return;
            }
            if (port_.opening())
                return; // lineOpened() or lineOpenFailed() follows
            const Transport::Refusal refusal = port_.refusal();
            // A failure that names neither the rate nor the format ends the whole scan with the
            // port's error.
            if (refusal == Transport::Refusal::None) {
                finish(false, port_.errorString());
                return;
            }
            const bool formatRefused = refusal == Transport::Refusal::CharacterFormat;
            // Both lists are kept so that refused() skips every later line that shares this format
            // or this rate.
            if (formatRefused)
                refusedFormats_ << line.format->text();
            else
                refusedBauds_ << line.baud;
            emit skipped({line, formatRefused, port_.errorString()});
        }
        // This is reached only by a line that was not probed, whose IDs count as done all at once.
        done_ += idCount();
        ++lineIndex_;
    }
    if (!running_)
        return;
    // Settings skipped after the last probe are done too: the progress ends at its total, still
    // naming the last line that was tried.
    if (done_ != reportedDone_)
        reportProgress(lastProbed_.value_or(lines_.last()), 0);
    // anyLineOpened_ still false means that no line setting could be opened at all.
    finish(false, anyLineOpened_ ? QString() : QStringLiteral("no line setting could be used"));
}

bool BusScan::refused(const ScanLine& line) const {
    // A TCP line has no format and is never refused.
    return line.format &&
           (refusedBauds_.contains(line.baud) || refusedFormats_.contains(line.format->text()));
}

void BusScan::lineOpened() {
    anyLineOpened_ = true;
    // lineIndex_ still names the line just opened, so the reply timeout fits its baud rate unless
    // the plan sets one.
    session_.setReplyTimeoutMs(probeTimeoutMs(lines_[lineIndex_]));
    nextId_ = plan_.firstId;
    probeNext();
}

void BusScan::lineOpenFailed(const QString& reason) {
    finish(false, reason);
}

void BusScan::probeNext() {
    if (!running_)
        return;
    if (nextId_ > plan_.lastId) {
        // The port is closed here so that openLine() opens it again with the next line's settings.
        port_.setPortOpen(false);
        ++lineIndex_;
        openLine();
        return;
    }
    Request probe;
    probe.frame = identityRequest(quint8(nextId_));
    probe.name = QStringLiteral("Get");
    // Its answer comes through finished(), as every probe's does.
    if (DeviceReply* reply = session_.submit(probe))
        reply->deleteLater();
}

void BusScan::probeFinished(const Request& request, DeviceSession::Outcome outcome,
                            const QByteArray& reply) {
    // An abandoned probe is neither counted nor followed by the next probe.
    if (!running_ || outcome == DeviceSession::Outcome::Abandoned)
        return;
    const ScanLine line = lines_[lineIndex_];
    ++done_;
    if (outcome == DeviceSession::Outcome::Answered ||
        outcome == DeviceSession::Outcome::Exception) {
        ScanHit hit{request.deviceId(), line, {}};
        // Only an answer of at least 7 bytes is read for a model; an exception reply leaves the
        // model empty.
        if (outcome == DeviceSession::Outcome::Answered && reply.size() >= 7) {
            const auto version = quint16(quint8(reply[3]) << 8 | quint8(reply[4]));
            hit.model = config_decoders::modelName(version);
            if (hit.model.isEmpty())
                hit.model =
                    QStringLiteral("model code %1").arg(version, 4, 16, QLatin1Char('0')).toUpper();
        }
        ++devicesFound_;
        emit found(hit);
        if (plan_.stopAtFirst) {
            // The remaining time is 0, as nothing more will be probed.
            reportProgress(line, 0);
            finish(false);
            return;
        }
    }
    reportProgress(line, msLeft());
    ++nextId_;
    probeNext();
}

void BusScan::reportProgress(const ScanLine& line, qint64 msLeft) {
    // reportedDone_ lets openLine() tell whether refused lines moved done_ past the last report.
    reportedDone_ = done_;
    lastProbed_ = line;
    emit progress(done_, total_, line, msLeft);
}

void BusScan::finish(bool stopped, const QString& error) {
    running_ = false;
    // Every ending closes the port, whether the scan was stopped, failed or completed.
    port_.setPortOpen(false);
    emit finished(devicesFound_, elapsed_.elapsed(), stopped, error);
}

int BusScan::probeTimeoutMs(const ScanLine& line) const {
    return plan_.probeTimeoutMs.value_or(defaultProbeTimeoutMs(line.baud));
}

qint64 BusScan::msLeft() const {
    // At most: every probe left goes unanswered.
    qint64 left = 0;
    for (qsizetype i = lineIndex_; i < lines_.size(); ++i) {
        if (refused(lines_[i]))
            continue;
        // nextId_ on the current line has just been probed, so lastId - nextId_ probes remain:
        // with IDs 1 to 247 and nextId_ at 10, that leaves 237.
        const int probes = i == lineIndex_ ? plan_.lastId - nextId_ : idCount();
        // Each probe is budgeted its timeout plus the request's wire time, which is the case where
        // no probe is answered.
        left += qint64(probes) * (probeTimeoutMs(lines_[i]) +
                                  reply_framing::wireTimeMs(kRequestBytes, lines_[i].baud));
    }
    return left;
}
