#include "window/views/traffic_log.h"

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
    // The history keeps the key's place, so that saving shows it only while the keys are shown.
    everyLine_.append(bytes.isEmpty() ? line : head + u' ' + hex_text::bytesText(bytes),
                      head.size() + 1, keyBytes);
    // Replies come from the line, many at once when a gateway floods it: those of one pass of
    // the event loop are laid out together, which costs a fraction of one at a time.
    if (marker == u" receive " && inPass_) {
        waiting_.append(line);
        return;
    }
    showWaiting();
    entry_->setText(line + QStringLiteral("\r\n"));
    insert(line);
    if (marker == u" receive ") {
        inPass_ = true;
        QMetaObject::invokeMethod(
            entry_, [this] { showWaiting(); }, Qt::QueuedConnection);
    }
}

void TrafficLog::replaceHistory(const QString& text) {
    MakeTimestamp();
    waiting_.clear();
    history_->setPlainText(timestampText + text);
    everyLine_.append(timestampText + text);
}

void TrafficLog::prependLine(const QString& text) {
    MakeTimestamp();
    everyLine_.append(timestampText + text);
    showWaiting();
    insert(timestampText + text);
}

void TrafficLog::clear() {
    waiting_.clear();
    history_->clear();
}

void TrafficLog::showWaiting() {
    inPass_ = false;
    if (waiting_.isEmpty())
        return;
    // Newest first, as the history reads.
    QStringList newestFirst(waiting_.crbegin(), waiting_.crend());
    entry_->setText(waiting_.last() + QStringLiteral("\r\n"));
    waiting_.clear();
    insert(newestFirst.join(u'\n'));
}

void TrafficLog::insert(const QString& lines) {
    QTextDocument* document = history_->document();
    QTextCursor cursor(document->firstBlock());
    cursor.insertText(document->isEmpty() ? lines : lines + u'\n');
    dropOldestBeyondLimit();
}

void TrafficLog::dropOldestBeyondLimit() {
    QTextDocument* document = history_->document();
    if (document->blockCount() <= kMaxLines + kTrimBatch)
        return;
    // From the end of the last line kept, so that the line breaks go too.
    QTextCursor cursor(document->findBlockByNumber(kMaxLines - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
