/*
 * Sizes a plain-text log in whole lines, and hides a partly visible last line by turning the
 * leftover pixels into a bottom viewport margin. This is redone after every resize and every font
 * change.
 */
#include "main_window/whole_lines_log.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

int WholeLinesLog::lineHeight() const {
    const QTextBlock first = document()->firstBlock();
    const int laidOut = int(document()->documentLayout()->blockBoundingRect(first).height());
    // Before the first block is laid out, its height is 0, so the font's line spacing stands in
    // for it.
    return laidOut > 0 ? laidOut : fontMetrics().lineSpacing();
}

namespace {

constexpr int kLinesShown = 5;
constexpr int kLeastLines = 3;

} // namespace

int WholeLinesLog::heightFor(int lines) const {
    const int scrollBar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : horizontalScrollBar()->sizeHint().height();
    // The frame and the document margin each count on both sides; the horizontal scroll bar counts
    // unless it is switched off.
    return 2 * frameWidth() + 2 * int(document()->documentMargin()) + lines * lineHeight() +
           scrollBar;
}

QSize WholeLinesLog::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), heightFor(kLinesShown)};
}

QSize WholeLinesLog::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), heightFor(kLeastLines)};
}

void WholeLinesLog::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitWholeLines();
}

void WholeLinesLog::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitWholeLines();
}

void WholeLinesLog::fitWholeLines() {
    // The lines start below the document's margin; what is left under the last whole one goes.
    const int height = viewport()->height() + bottomStrip_;
    // Adding the current strip back measures the full viewport. Without it, a 100-pixel viewport
    // with margin 4 and 15-pixel lines would get strip 6, then from 94 pixels strip 0, and would
    // flip between the two.
    const int text = height - int(document()->documentMargin());
    const int strip = text > 0 ? text % lineHeight() : 0;
    if (strip == bottomStrip_)
        return;
    bottomStrip_ = strip;
    setViewportMargins(0, 0, 0, bottomStrip_);
}
