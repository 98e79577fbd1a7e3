/*
 * Builds the windows that connected-window tests run against. init makes a fresh window for each
 * test function, on the in-memory line or a pseudo-terminal as line_ says, and points peer_ and
 * driver_ into it. cleanup destroys the window and clears both pointers.
 */
#include "connected_window.h"

#include <QComboBox>
#include <QTest>

LoopbackWindow::LoopbackWindow() {
    // The line is in memory: the port list is told of COM1, which the port then opens.
    auto* ports = driver.get<QComboBox>(QStringLiteral("Combo9"));
    ports->addItem(QStringLiteral("COM1"), 1);
    // Selecting the entry just added, the last one, makes COM1 the port that connectPort opens.
    ports->setCurrentIndex(ports->count() - 1);
    driver.connectPort();
}

void ConnectedWindowTest::init() {
    if (line_ == Line::Loopback) {
        loopbackWindow_ = std::make_unique<LoopbackWindow>();
        peer_ = &loopbackWindow_->peer;
        driver_ = &loopbackWindow_->driver;
    } else {
#ifdef Q_OS_UNIX
        ptyWindow_ = std::make_unique<ConnectedWindow>();
        peer_ = &ptyWindow_->peer;
        driver_ = &ptyWindow_->driver;
#else
        // Off Unix, a test function that needs a pseudo-terminal is skipped rather than failed.
        QSKIP("a pseudo-terminal needs a Unix system");
#endif
    }
    QVERIFY(driver_->portOpen());
}

void ConnectedWindowTest::cleanup() {
    loopbackWindow_.reset();
#ifdef Q_OS_UNIX
    ptyWindow_.reset();
#endif
    peer_ = nullptr;
    driver_ = nullptr;
}
