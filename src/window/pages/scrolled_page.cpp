#include "window/pages/scrolled_page.h"

#include <QScrollArea>
#include <QScrollBar>

QScrollArea* scrolledPage(QWidget* page) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    scroll->setMinimumWidth(page->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}
