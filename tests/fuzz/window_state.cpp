/*
 * Captures, when built, the text of every line edit and button, the state of every check box, the
 * index of every combo box, the colour of every lamp and the transmitter's frame fields. restore
 * writes these back in a set order and then clears what a run left behind: waiting requests, the
 * traffic log, the status message and queued events. Only widgets that exist at construction are
 * tracked, so a child created later is never put back.
 */
#include "window_state.h"

#include "link/device_session.h"
#include "window/connection/transmitter.h"
#include "window/main_window.h"
#include "window/pages/widgets/lamp.h"
#include "window/views/traffic_log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStatusBar>

// Check boxes are also QAbstractButtons, so their captions land in captions_ as well as their
// states in checks_.
WindowState::WindowState(MainWindow& window) : window_(window) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>())
        boxes_.append({box, box->text()});
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        captions_.append({button, button->text()});
    for (QCheckBox* check : window.findChildren<QCheckBox*>())
        checks_.append({check, int(check->checkState())});
    for (QComboBox* list : window.findChildren<QComboBox*>())
        lists_.append({list, list->currentIndex()});
    for (Lamp* lamp : window.findChildren<Lamp*>())
        lamps_.append({lamp, lamp->fillColor()});
    const Transmitter& tx = window.transmitter();
    frameHex_ = tx.frameHex;
    crcHex_ = tx.crcHex;
    txFrame_ = tx.txFrame;
}

void WindowState::restore() {
    // Checks first: "Show keys" sets how the key boxes echo.
    for (const auto& [check, state] : checks_)
        check->setCheckState(Qt::CheckState(state));
    for (const auto& [list, index] : lists_)
        list->setCurrentIndex(index);
    // Unchanged texts are skipped: setting them costs a text layout each.
    for (const auto& [box, text] : boxes_) {
        if (box->text() != text)
            box->setText(text);
    }
    for (const auto& [button, caption] : captions_) {
        if (button->text() != caption)
            button->setText(caption);
    }
    for (const auto& [lamp, color] : lamps_)
        lamp->setFillColor(color);
    Transmitter& tx = window_.transmitter();
    tx.frameHex = frameHex_;
    tx.crcHex = crcHex_;
    tx.txFrame = txFrame_;
    window_.session().abandonAll();
    window_.trafficLog().clear();
    window_.controls().statusBar->clearMessage();
    // Posted events, and the answers to the requests dropped, must not pile up.
    QCoreApplication::processEvents();
    // Without a running event loop, processEvents does not delete objects queued with deleteLater,
    // so those deferred deletes are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
