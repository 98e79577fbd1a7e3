#pragma once

#include <QPlainTextEdit>

// A read-only text box that shows whole lines only: the strip below the last line that fits is
// left empty instead of showing half a line, at any height the splitter gives it.
class WholeLinesLog : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    // The height of one line of the log, as the box lays it out.
    qreal lineHeight() const;
    // A few lines by default and fewer at the least, so that the pages keep the height of a
    // laptop screen; the splitter gives the log more.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int heightFor(int lines) const;
    void fitWholeLines();

    int bottomStrip_ = 0;
};
