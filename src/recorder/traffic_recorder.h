#pragma once

#include "frame/hidden_bytes.h"
#include "link/device_session.h"

#include <QFile>
#include <QObject>

class QStatusBar;

// Appends every frame sent or received to a file while recording, one line each as it happens
// (see record_line.h). Each line is flushed, so that a crash loses none; a file that cannot be
// written is reported in the status bar and the recording stops.
class TrafficRecorder : public QObject {
    Q_OBJECT
public:
    explicit TrafficRecorder(QStatusBar* statusBar, QObject* parent = nullptr);

    // Starts appending to `path`, ending a recording in progress; reports whether the file opened.
    bool start(const QString& path);
    void stop();
    bool isRecording() const { return file_.isOpen(); }

    void recordRequest(const Request& request);
    void recordReply(const QByteArray& reply, HiddenBytes hidden,
                     const DeviceSession::Received& judged);

signals:
    void recordingChanged(bool recording);

private:
    void append(const QString& line);
    void close();

    QStatusBar* statusBar_;
    QFile file_;
};
