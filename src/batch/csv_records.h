#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <variant>

// Comma- or semicolon-separated records as spreadsheets and network servers write them: a field
// that holds the separator, a quote or a line break is quoted, with its quotes doubled.
namespace csv_records {

struct Record {
    int line = 0; // the line the record starts on, the first line being 1
    QStringList fields;
};

// Where the text cannot be read as records: its line, and the field (from 0) on it.
struct Malformed {
    int line = 0;
    int field = 0;
    QString why;
};

// ';' when the header line holds one, ',' otherwise.
QChar separatorOf(QStringView text);

// Every record of `text`; lines that hold nothing are skipped.
std::variant<QList<Record>, Malformed> records(QStringView text, QChar separator);

// One record's text, fields quoted where they need it, ended by a line break.
QString line(const QStringList& fields, QChar separator);

} // namespace csv_records
