#pragma once

#include <QLabel>

class LinkStatistics;

// The link's counters as a permanent part of the status bar; its context menu resets them.
class LinkStatisticsLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkStatisticsLabel(LinkStatistics& statistics, QWidget* parent = nullptr);

private:
    void refresh();

    LinkStatistics& statistics_;
};
