#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QFile>
#include <QObject>
#include <memory>

class QStatusBar;

// Appends every frame sent or received to a file while recording, one line each as it happens
// (see record_line.h). Each line is written whole or not at all and at once, so that a crash
// loses none; a file that cannot be written is reported in the status bar and the recording
// stops. The file is readable by its owner only: a key shown at the time is in it.
class TrafficRecorder : public QObject {
    Q_OBJECT
public:
    explicit TrafficRecorder(QStatusBar* statusBar, QObject* parent = nullptr);

    // Starts appending to `path`, ending a recording in progress; reports whether the file opened.
    bool start(const QString& path);
    void stop();
    bool isRecording() const { return file_ && file_->isOpen(); }

    void recordRequest(const Request& request, QByteArrayView shown, HiddenBytes hidden);
    void recordReply(const QByteArray& reply, HiddenBytes hidden,
                     const DeviceSession::Received& judged);

    // The file being recorded to, or an empty text.
    QString path() const { return isRecording() ? file_->fileName() : QString(); }

signals:
    void recordingChanged(bool recording);
    // The recording stopped because its file could not be written.
    void failed(const QString& why);

private:
    void append(const QString& line);
    void close();

    QStatusBar* statusBar_;
    std::unique_ptr<QFile> file_;
};
