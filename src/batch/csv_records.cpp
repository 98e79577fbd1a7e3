/*
 * Splits text into records of fields and writes one record back as text, quoting where needed.
 * records walks the text once, a character at a time, keeping the field being built, the current
 * record and a line counter. A quoted field may hold separators, doubled quotes and line breaks,
 * so the counter also advances inside quotes, and each record keeps the line it started on. LF,
 * CRLF and a lone CR each end a line. A failure stops the walk and reports its line and field
 * index rather than returning partial records.
 */
#include "batch/csv_records.h"

namespace csv_records {

// Only the first line decides, so "a,b;c" gives ';'. A text with no line break is looked at whole.
QChar separatorOf(QStringView text) {
    const qsizetype end = text.indexOf(u'\n');
    return text.first(end < 0 ? text.size() : end).contains(u';') ? u';' : u',';
}

std::variant<QList<Record>, Malformed> records(QStringView text, QChar separator) {
    QList<Record> found;
    Record record;
    QString field;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Closes the pending field into the record and starts a fresh Record, whose line the caller
    // then sets. A line ";" holds two empty fields and is kept; only a single empty field is
    // dropped.
    const auto endRecord = [&] {
        record.fields << field;
        field.clear();
        // A line with nothing on it is no record.
        if (record.fields.size() > 1 || !record.fields.first().isEmpty())
            found << record;
        record = Record{};
    };
    record.line = line;
    bool fieldStarted = false; // a quoted field has ended; only a separator or line end may follow
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"') {
            // A quote may only open a field: for `ab"c` the field already holds "ab", so this is
            // reported at field 0.
            if (!field.isEmpty() || fieldStarted)
                return Malformed{line, int(record.fields.size()),
                                 QStringLiteral("a quote inside a field that does not start "
                                                "with one")};
            // Kept so that an unclosed quote is reported on the line where it opened, not on the
            // text's last line.
            const int startLine = line;
            ++i;
            for (;;) {
                if (i >= n)
                    return Malformed{startLine, int(record.fields.size()),
                                     QStringLiteral("a quoted field that is never closed")};
                if (text[i] == u'"') {
                    // A doubled quote inside quotes stands for one: `"say ""hi"""` reads as say
                    // "hi".
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // The break stays in the field but is still counted, so later records get their
                // true line numbers.
                if (text[i] == u'\n')
                    ++line;
                field += text[i++];
            }
            // Marks the field as quoted, so a lone `""` at the very end of the text still closes a
            // record at the final check.
            fieldStarted = true;
            // The loop continues without moving on, so the separator or line end that follows is
            // handled by the branches below.
            if (i < n && text[i] != separator && text[i] != u'\n' && text[i] != u'\r')
                return Malformed{line, int(record.fields.size()),
                                 QStringLiteral("text after a field's closing quote")};
            continue;
        }
        if (c == separator) {
            record.fields << field;
            field.clear();
            fieldStarted = false;
        } else if (c == u'\n') {
            endRecord();
            fieldStarted = false;
            record.line = ++line;
        } else if (c == u'\r') {
            // Part of a Windows line end; a lone one is taken as a line end too.
            if (i + 1 >= n || text[i + 1] != u'\n') {
                endRecord();
                fieldStarted = false;
                record.line = ++line;
            }
        } else {
            field += c;
        }
        ++i;
    }
    // Text without a final line break still closes its last record, while a trailing break leaves
    // nothing pending and adds no empty record.
    if (!field.isEmpty() || !record.fields.isEmpty() || fieldStarted)
        endRecord();
    return found;
}

QString line(const QStringList& fields, QChar separator) {
    QStringList quoted;
    for (const QString& field : fields) {
        // With ';' the fields a, b;c and say "hi" give `a;"b;c";"say ""hi"""` followed by a line
        // break.
        const bool needsQuotes = field.contains(separator) || field.contains(u'"') ||
                                 field.contains(u'\n') || field.contains(u'\r');
        if (!needsQuotes) {
            quoted << field;
            continue;
        }
        QString doubled = field;
        doubled.replace(u'"', QStringLiteral("\"\""));
        quoted << u'"' + doubled + u'"';
    }
    return quoted.join(separator) + u'\n';
}

} // namespace csv_records
