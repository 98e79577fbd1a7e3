/*
 * Empties the box before the read goes out. It puts back the old text when no good answer arrives,
 * or when the transmitter does not take the request.
 */
#include "window/pages/device_config/emptied_box_read.h"

#include "window/connection/transmitter.h"

#include <QLineEdit>
#include <QPointer>

void readIntoEmptiedBox(Transmitter& tx, Request request, QLineEdit* box,
                        std::function<void(const Exchange&)> showAnswer) {
    // A QPointer becomes null if the box is destroyed before the answer comes, so the restore is
    // skipped.
    QPointer<QLineEdit> emptied = box;
    const QString before = box->text();
    box->clear();
    const auto show = [showAnswer, emptied, before](const Exchange& exchange) {
        if (answeredRegister(exchange))
            showAnswer(exchange);
        else if (emptied && emptied->text().isEmpty())
            emptied->setText(before);
    };
    if (!tx.send(std::move(request), show, showAnswer))
        box->setText(before);
}
