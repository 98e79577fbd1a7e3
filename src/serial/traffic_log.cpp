/*
 * Shows traffic in a text box with the newest line on top, and echoes each frame line in a
 * one-line entry field. Every line also goes to everyLine_, which keeps the whole session for
 * saving. The box is trimmed in batches: once it holds more than kMaxLines plus kTrimBatch lines,
 * everything after line kMaxLines is cut. Each logging call stamps the current time through
 * MakeTimestamp before building its line.
 */
#include "serial/traffic_log.h"

#include "frame/hex_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QString formatTimestamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

TrafficLog::TrafficLog(QPlainTextEdit* history, QLineEdit* entry)
    : history_(history), entry_(entry) {
    // Undo would keep every line ever logged.
    history_->document()->setUndoRedoEnabled(false);
}

void TrafficLog::MakeTimestamp() {
    timestampText = formatTimestamp(QDateTime::currentDateTime());
}

void TrafficLog::logFrame(const QString& marker, QByteArrayView bytes, HiddenBytes keyBytes) {
    MakeTimestamp();
    const QString head = timestampText + marker;
    const QString line =
        bytes.isEmpty()
            ? head
            : head + u' ' + hex_text::bytesText(bytes, keysShown() ? HiddenBytes{} : keyBytes);
    entry_->setText(line + QStringLiteral("\r\n"));
    // The history keeps the key's place, so that saving shows it only while the keys are shown.
    everyLine_.append(bytes.isEmpty() ? line : head + u' ' + hex_text::bytesText(bytes),
                      head.size() + 1, keyBytes);
    show(line);
}

void TrafficLog::replaceHistory(const QString& text) {
    MakeTimestamp();
    // Only the box is replaced. The history keeps every earlier line.
    history_->setPlainText(timestampText + text);
    everyLine_.append(timestampText + text);
}

void TrafficLog::prependLine(const QString& text) {
    MakeTimestamp();
    prepend(timestampText + text);
}

void TrafficLog::clear() {
    // Only the box is emptied. everyLine_ keeps every line.
    history_->clear();
}

void TrafficLog::prepend(const QString& line) {
    everyLine_.append(line);
    show(line);
}

void TrafficLog::show(const QString& line) {
    QTextDocument* document = history_->document();
    QTextCursor cursor(document->firstBlock());
    // Text goes in at the start of the first block, so the newest line is on top. An empty box
    // gets no trailing line break, so no blank last line remains.
    cursor.insertText(document->isEmpty() ? line : line + u'\n');
    dropOldestBeyondLimit();
}

void TrafficLog::dropOldestBeyondLimit() {
    QTextDocument* document = history_->document();
    // Trimming waits until kTrimBatch extra lines have gathered, so the cut runs once per batch
    // instead of once per line.
    if (document->blockCount() <= kMaxLines + kTrimBatch)
        return;
    // From the end of the last line kept, so that the line breaks go too.
    QTextCursor cursor(document->findBlockByNumber(kMaxLines - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
