/*
 * Opens a CSV file for appending and writes each sample to it, with a header first when one is
 * needed; a failed write closes the file, so logging stops.
 */
#include "window/pages/registers/sample_log.h"

#include "modbus/register_samples.h"

QString SampleLog::start(const QString& path) {
    stop();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return file_.errorString();
    columns_.clear();
    return {};
}

void SampleLog::stop() {
    file_.close();
}

QString SampleLog::append(const QDateTime& time, const QList<register_values::Value>& values) {
    QStringList columns;
    for (const register_values::Value& value : values)
        columns << QString::number(value.address);
    QString text;
    // A header is written when the file is empty or when the addresses differ from the last
    // sample's; right after start() none are known, so a file that already has lines carries on
    // without one.
    if (file_.size() == 0 || (!columns_.isEmpty() && columns != columns_))
        text = register_samples::csvHeader(values);
    columns_ = columns;
    text += register_samples::csvLine(time, values);
    const QByteArray bytes = text.toUtf8();
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        const QString reason = file_.errorString();
        stop();
        return reason;
    }
    return {};
}
