/*
 * Status-bar label driven by the recorder's signals. It stays hidden until a recording starts,
 * then shows "Recording" with the file's path as its tooltip. On a failure it turns red and gives
 * the reason, which also goes into the traffic log as a note line. After a failure, a later stop
 * leaves the label showing until the next recording starts.
 */
#include "window/views/recording_indicator.h"

#include "window/menu/traffic_recorder.h"
#include "window/views/traffic_log.h"

#include <QDir>

RecordingIndicator::RecordingIndicator(TrafficRecorder& recorder, TrafficLog& log, QWidget* parent)
    : QLabel(parent), recorder_(recorder), log_(log) {
    setObjectName(QStringLiteral("recordingIndicator"));
    connect(&recorder_, &TrafficRecorder::recordingChanged, this,
            &RecordingIndicator::recordingChanged);
    connect(&recorder_, &TrafficRecorder::failed, this, &RecordingIndicator::failed);
    // Nothing shows until the recorder first reports a recording or a failure.
    hide();
}

void RecordingIndicator::recordingChanged(bool recording) {
    if (!recording) {
        // A failure stays said; a recording stopped by the technician needs no word.
        if (text() != QStringLiteral("Recording stopped"))
            hide();
        return;
    }
    // An empty style sheet drops the failure's red, so a recording started after a failure reads
    // as normal again.
    setStyleSheet({});
    setText(QStringLiteral("Recording"));
    setToolTip(QStringLiteral("Traffic is being recorded to %1")
                   .arg(QDir::toNativeSeparators(recorder_.path())));
    show();
}

void RecordingIndicator::failed(const QString& why) {
    setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    setText(QStringLiteral("Recording stopped"));
    setToolTip(QStringLiteral("Recording stopped: %1").arg(why));
    show();
    log_.prependLine(QStringLiteral(" note: Recording stopped: ") + why);
}
