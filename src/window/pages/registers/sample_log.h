#pragma once

#include "modbus/register_values.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

// A CSV file that every sample of the Registers page is appended to, as tarvex-cli's --poll
// prints them: a header when the file is new or empty, then one line a sample. A sample of other
// registers than the one logged before it gets its own header first, so that no column lies.
class SampleLog {
public:
    // Appends to `path` from now on; the reason when it cannot be opened.
    QString start(const QString& path);
    void stop();
    bool logging() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }

    // The reason when the line could not be written (the log stops then).
    QString append(const QDateTime& time, const QList<register_values::Value>& values);

private:
    QFile file_;
    QStringList columns_; // the addresses of the sample logged last; none yet after start()
};
