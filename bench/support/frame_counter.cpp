#include "frame_counter.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

FrameCounter::FrameCounter(QPlainTextEdit* history) : history_(history) {
    connect(history->document(), &QTextDocument::contentsChange, this,
            &FrameCounter::contentsChanged);
}

void FrameCounter::contentsChanged(int position, int charsRemoved, int charsAdded) {
    // A logged frame is one line inserted at the top; clearing and trimming remove text.
    if (position != 0 || charsRemoved != 0 || charsAdded == 0)
        return;
    const QString line = history_->document()->firstBlock().text();
    if (line.contains(QLatin1String(" receive ")))
        ++received_;
    else if (line.contains(QLatin1String(" send ")))
        ++sent_;
}
