/*
 * wait runs a nested event loop that ends in one of two ways. Either changed records the clock and
 * quits it, or the single-shot timer quits it.
 */
#include "change_watch.h"

#include <QLineEdit>

ChangeWatch::ChangeWatch(QLineEdit* box, const QElapsedTimer& clock) : clock_(clock) {
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, &loop_, &QEventLoop::quit);
    connect(box, &QLineEdit::textChanged, this, &ChangeWatch::changed);
}

qint64 ChangeWatch::wait(int timeoutMs) {
    // A change already caught since arm() is returned at once, without running the loop.
    if (changedAtNs_ < 0) {
        timeout_.start(timeoutMs);
        loop_.exec();
        timeout_.stop();
    }
    return changedAtNs_;
}

void ChangeWatch::changed(const QString& text) {
    // Only the first non-empty text after arm() counts; later changes do not move the recorded
    // time.
    if (text.isEmpty() || changedAtNs_ >= 0)
        return;
    changedAtNs_ = clock_.nsecsElapsed();
    loop_.quit();
}
