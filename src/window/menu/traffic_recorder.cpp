/*
 * Keeps one append-only file open while recording and writes each sent or received frame to it as
 * one formatted line. start opens the file through owner_only_file and ends a last line that an
 * earlier run left cut short. The record methods format the line through record_line and append
 * it, and they do nothing while no file is open. A failure to open the file or to write to it
 * closes the file, reports in the status bar and emits recordingChanged(false), which the menu
 * uses to switch its actions.
 */
#include "window/menu/traffic_recorder.h"

#include "files/owner_only_file.h"
#include "files/whole_lines.h"
#include "window/menu/record_line.h"

#include <QDateTime>
#include <QDir>
#include <QStatusBar>

TrafficRecorder::TrafficRecorder(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), statusBar_(statusBar) {}

bool TrafficRecorder::start(const QString& path) {
    // close emits recordingChanged(false) before the new outcome is emitted, so listeners receive
    // the latest state last.
    if (isRecording())
        close();
    // Appending keeps an earlier recording to the same file; a line it left cut short is ended.
    auto opened = owner_only_file::openForWriting(
        path, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
    // Holds the reason from either failing step, the open or the ending of the last line, so both
    // are reported the same way.
    std::optional<QString> failure;
    if (auto* why = std::get_if<QString>(&opened)) {
        failure = *why;
    } else {
        file_ = std::move(std::get<std::unique_ptr<QFile>>(opened));
        failure = whole_lines::endLastLine(*file_);
        // Dropping a file whose last line could not be ended leaves isRecording false, so no line
        // is written after a broken one.
        if (failure)
            file_.reset();
    }
    if (failure) {
        statusBar_->showMessage(QStringLiteral("Traffic cannot be recorded to %1: %2")
                                    .arg(QDir::toNativeSeparators(path), *failure));
        // This is emitted even when nothing was recording, so the menu's Record action stays
        // enabled after a failed start.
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
    // The name is read before close resets file_.
    const QString path = QDir::toNativeSeparators(file_->fileName());
    close();
    statusBar_->showMessage(QStringLiteral("Recording stopped; the traffic is in %1").arg(path));
}

void TrafficRecorder::recordRequest(const Request& request, QByteArrayView shown,
                                    HiddenBytes hidden) {
    if (isRecording())
        append(record_line::request(QDateTime::currentDateTime(), request, shown, hidden));
}

void TrafficRecorder::recordReply(const QByteArray& reply, HiddenBytes hidden,
                                  const DeviceSession::Received& judged) {
    if (isRecording())
        append(record_line::reply(QDateTime::currentDateTime(), reply, hidden, judged));
}

void TrafficRecorder::append(const QString& line) {
    // The line and its newline go to whole_lines::append as one UTF-8 buffer, and a failure comes
    // back as text.
    const auto failure = whole_lines::append(*file_, (line + u'\n').toUtf8());
    if (!failure)
        return;
    // After a failed write, isRecording is false, so later frames are dropped until start is
    // called again.
    close();
    statusBar_->showMessage(QStringLiteral("Recording stopped: %1").arg(*failure));
    emit failed(*failure);
}

void TrafficRecorder::close() {
    file_.reset();
    emit recordingChanged(false);
}
