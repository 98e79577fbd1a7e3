/*
 * Every box is marked unread at construction, and again each time deviceIs names a device other
 * than the last one; the same name again changes nothing.
 */
#include "window/views/unread_boxes.h"

#include "window/pages/widgets/unread_mark.h"

UnreadBoxes::UnreadBoxes(QList<QWidget*> boxes, QObject* parent)
    : QObject(parent), boxes_(std::move(boxes)) {
    for (QWidget* box : boxes_)
        unread_mark::set(box, true);
}

void UnreadBoxes::deviceIs(const QString& device) {
    if (device == device_)
        return;
    device_ = device;
    for (QWidget* box : boxes_)
        unread_mark::set(box, true);
}
