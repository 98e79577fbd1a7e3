#include "window/views/status_overflow.h"

#include "window/views/traffic_log.h"

#include <QFontMetrics>
#include <QStatusBar>

namespace {

// The bar's own margins around the message.
constexpr int kMessageMargins = 16;

} // namespace

StatusOverflow::StatusOverflow(QStatusBar* bar, TrafficLog& log, QObject* parent)
    : QObject(parent), bar_(bar), log_(log) {
    connect(bar_, &QStatusBar::messageChanged, this, &StatusOverflow::shown);
}

bool StatusOverflow::fits(const QString& message) const {
    int room = bar_->width() - kMessageMargins;
    for (const QWidget* part : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            room -= part->width();
    }
    return QFontMetrics(bar_->font()).horizontalAdvance(message) <= room;
}

void StatusOverflow::shown(const QString& message) {
    // A window not shown yet has no width to judge by.
    if (message.isEmpty() || !bar_->isVisible() || fits(message)) {
        bar_->setToolTip({});
        return;
    }
    bar_->setToolTip(message);
    // The same message again (a refusal clicked twice) is in the log already.
    if (message == lastNote_)
        return;
    lastNote_ = message;
    log_.prependLine(QStringLiteral(" note: ") + message);
}
