#pragma once

class QWidget;

// The mark of a box that shows a device's value which was not read from the device now
// connected (a built-in default, or the last device's value): italic, in a muted colour, with the
// tooltip "not read from this device". The box keeps its text.
namespace unread_mark {

void set(QWidget* box, bool unread);
bool isSet(const QWidget* box);

} // namespace unread_mark
