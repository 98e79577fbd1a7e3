#include "connected_window.h"

#include <QTest>

void ConnectedWindowTest::init() {
    window_ = std::make_unique<ConnectedWindow>();
    peer_ = &window_->peer;
    driver_ = &window_->driver;
    QVERIFY(driver_->portOpen());
}

void ConnectedWindowTest::cleanup() {
    window_.reset();
    peer_ = nullptr;
    driver_ = nullptr;
}
