/*
 * Writes each request and reply to a file as one line, built by record_line, while a recording
 * runs; whether one runs is simply whether file_ is open. start(), stop() and a failed write all
 * end through close(), which emits recordingChanged(false), and each change is also shown in the
 * status bar.
 */
#include "recorder/traffic_recorder.h"

#include "recorder/record_line.h"

#include <QDateTime>
#include <QDir>
#include <QStatusBar>

TrafficRecorder::TrafficRecorder(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), statusBar_(statusBar) {}

bool TrafficRecorder::start(const QString& path) {
    // Closing first emits recordingChanged(false) for the old file before the new one is opened.
    if (isRecording())
        close();
    file_.setFileName(path);
    // Appending keeps an earlier recording to the same file.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        statusBar_->showMessage(QStringLiteral("Traffic cannot be recorded to %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file_.errorString()));
        // A failed open still emits false, as a recording in progress may have just been closed
        // above.
        emit recordingChanged(false);
        return false;
    }
    statusBar_->showMessage(
        QStringLiteral("Recording traffic to %1").arg(QDir::toNativeSeparators(path)));
    emit recordingChanged(true);
    return true;
}

void TrafficRecorder::stop() {
    if (!isRecording())
        return;
    const QString path = QDir::toNativeSeparators(file_.fileName());
    close();
    statusBar_->showMessage(QStringLiteral("Recording stopped; the traffic is in %1").arg(path));
}

void TrafficRecorder::recordRequest(const Request& request) {
    if (isRecording() && !request.loggedBytes().isEmpty())
        append(record_line::request(QDateTime::currentDateTime(), request));
}

void TrafficRecorder::recordReply(const QByteArray& reply, HiddenBytes hidden,
                                  const DeviceSession::Received& judged) {
    if (isRecording())
        append(record_line::reply(QDateTime::currentDateTime(), reply, hidden, judged));
}

void TrafficRecorder::append(const QString& line) {
    const QByteArray bytes = (line + u'\n').toUtf8();
    // A short write or a failed flush counts as failure; the path and the reason are read before
    // close() so that the message can still name them.
    if (file_.write(bytes) == bytes.size() && file_.flush())
        return;
    const QString path = QDir::toNativeSeparators(file_.fileName());
    const QString reason = file_.errorString();
    close();
    statusBar_->showMessage(
        QStringLiteral("Recording stopped: %1 could not be written (%2)").arg(path, reason));
}

void TrafficRecorder::close() {
    file_.close();
    emit recordingChanged(false);
}
