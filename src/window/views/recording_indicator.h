#pragma once

#include <QLabel>

class TrafficLog;
class TrafficRecorder;

// A lasting part of the status bar that says whether traffic is being recorded, and that a
// recording stopped because its file could not be written, until the next one starts: a message
// that the next reply replaces is not enough for that. The failure goes into the traffic log too.
class RecordingIndicator : public QLabel {
    Q_OBJECT
public:
    RecordingIndicator(TrafficRecorder& recorder, TrafficLog& log, QWidget* parent = nullptr);

private:
    void recordingChanged(bool recording);
    void failed(const QString& why);

    TrafficRecorder& recorder_;
    TrafficLog& log_;
};
