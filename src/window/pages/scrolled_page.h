#pragma once

#include <QScrollArea>

// A page in a scroll area that scrolls only up and down: the border between the pages and the
// log can then move up past the page's own height, and the page scrolls instead of holding the
// log down. It asks for the page's whole height, so that the window's default size shows the
// page whole, unless the page is one that is meant to be scrolled through at that size.
class ScrolledPage : public QScrollArea {
    Q_OBJECT
public:
    enum class Height { Whole, Scrolled };
    ScrolledPage(QWidget* page, Height height);

    // A plain scroll area caps its wish at a few dozen lines of text.
    QSize sizeHint() const override;

private:
    Height height_;
};

ScrolledPage* scrolledPage(QWidget* page,
                           ScrolledPage::Height height = ScrolledPage::Height::Whole);
