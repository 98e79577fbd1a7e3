/*
 * Marks a box as holding a value not read from the connected device. The flag, the box's own
 * tooltip and its palette are kept as dynamic properties on the box, and the tooltip and palette
 * are restored when the mark is cleared. set returns early when the box is already in the wanted
 * state, so the saved tooltip and palette are taken only on the change to unread.
 */
#include "window/pages/widgets/unread_mark.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace unread_mark {

namespace {

constexpr char kUnread[] = "unreadFromDevice";
constexpr char kOwnToolTip[] = "toolTipWhenRead";
constexpr char kOwnPalette[] = "paletteWhenRead";

QPalette unreadPalette(QPalette palette) {
    // Brown-grey: apart from the black of a value read, and from the grey of a disabled box.
    const QColor text(0x7a, 0x5c, 0x2e);
    // Only the active and inactive groups change, so the disabled group keeps its usual grey.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(group, role, text);
    }
    return palette;
}

} // namespace

void set(QWidget* box, bool unread) {
    if (isSet(box) == unread)
        return;
    box->setProperty(kUnread, unread);
    QFont font = box->font();
    font.setItalic(unread);
    box->setFont(font);
    if (unread) {
        box->setProperty(kOwnToolTip, box->toolTip());
        box->setProperty(kOwnPalette, QVariant::fromValue(box->palette()));
        box->setPalette(unreadPalette(box->palette()));
        box->setToolTip(QStringLiteral("not read from this device"));
    } else {
        box->setPalette(box->property(kOwnPalette).value<QPalette>());
        box->setToolTip(box->property(kOwnToolTip).toString());
    }
}

bool isSet(const QWidget* box) {
    return box->property(kUnread).toBool();
}

} // namespace unread_mark
