#include "window/pages/widgets/whole_lines_log.h"

#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <cmath>

qreal WholeLinesLog::lineHeight() const {
    // One line laid out as the box lays out each of its lines (leading included); the box's own
    // first block may still be laid out in an earlier font.
    QTextLayout layout(QStringLiteral("0"), document()->defaultFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return line.height();
}

namespace {

constexpr int kLinesShown = 7;
constexpr int kLeastLines = 3;

} // namespace

int WholeLinesLog::heightFor(int lines) const {
    const int scrollBar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : horizontalScrollBar()->sizeHint().height();
    return 2 * frameWidth() + 2 * int(document()->documentMargin()) + qCeil(lines * lineHeight()) +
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
    const qreal text = height - document()->documentMargin();
    const int strip =
        text > 0 ? int(text - qCeil(std::floor(text / lineHeight()) * lineHeight())) : 0;
    if (strip == bottomStrip_)
        return;
    bottomStrip_ = strip;
    setViewportMargins(0, 0, 0, bottomStrip_);
}
