/*
 * Wraps a page in a scroll area and chooses its size wish: either the page's whole size plus a
 * vertical scroll bar's width, or the plain scroll area's capped wish for pages meant to be
 * scrolled.
 */
#include "window/pages/scrolled_page.h"

#include <QScrollBar>

ScrolledPage::ScrolledPage(QWidget* page, Height height) : height_(height) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(page);
    // The scroll bar's width is added so that the page never needs to scroll sideways, since
    // horizontal scrolling is switched off.
    setMinimumWidth(page->sizeHint().width() + verticalScrollBar()->sizeHint().width());
}

QSize ScrolledPage::sizeHint() const {
    if (height_ == Height::Scrolled)
        return QScrollArea::sizeHint();
    return widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
}

ScrolledPage* scrolledPage(QWidget* page, ScrolledPage::Height height) {
    return new ScrolledPage(page, height);
}
