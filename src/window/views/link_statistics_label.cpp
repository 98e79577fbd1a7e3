/*
 * Shows the link counters in a label that refreshes on every change signal from the statistics
 * object. The label's context menu holds a single action that resets them. Because the label keeps
 * a reference to the statistics object, that object must outlive the label.
 */
#include "window/views/link_statistics_label.h"

#include "link/link_statistics.h"

#include <QAction>

LinkStatisticsLabel::LinkStatisticsLabel(LinkStatistics& statistics, QWidget* parent)
    : QLabel(parent), statistics_(statistics) {
    setObjectName(QStringLiteral("linkStatistics"));
    auto* reset = new QAction(QStringLiteral("Reset counters"), this);
    reset->setObjectName(QStringLiteral("resetCounters"));
    connect(reset, &QAction::triggered, &statistics_, &LinkStatistics::reset);
    addAction(reset);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(&statistics_, &LinkStatistics::changed, this, &LinkStatisticsLabel::refresh);
    // The first refresh fills the label before any change arrives.
    refresh();
}

void LinkStatisticsLabel::refresh() {
    // Short in the bar, so that the messages beside it have their room; whole in the tooltip.
    setText(compactStatisticsText(statistics_.counts()));
    setToolTip(
        statisticsText(statistics_.counts()) +
        QStringLiteral("\n(requests sent, good replies, reply time-outs, replies with a bad "
                       "CRC, exception replies, the last and average round trip; right-click "
                       "to reset)"));
}
