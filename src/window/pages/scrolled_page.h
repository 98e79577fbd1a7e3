#pragma once

class QScrollArea;
class QWidget;

// A page in a scroll area that scrolls only up and down, as wide as the page's controls want:
// the border between the pages and the log can then move up past the page's own height, and the
// page scrolls instead of holding the log down.
QScrollArea* scrolledPage(QWidget* page);
