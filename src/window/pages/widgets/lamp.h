#pragma once

#include <QWidget>

// Lamp colours: 24-bit values with red in the low-order byte.
inline constexpr int kLampGreen = 0x00FF00;
inline constexpr int kLampRed = 0x0000FF;
inline constexpr int kLampBlack = 0;

// An indicator lamp: a filled circle whose fill colour is a 24-bit value with red in the low-order
// byte (255 red, 65280 green, 0 black).
class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int fillColor READ fillColor WRITE setFillColor)
public:
    explicit Lamp(QWidget* parent = nullptr);

    int fillColor() const { return fillColor_; }
    void setFillColor(int color);

    QSize sizeHint() const override { return {22, 22}; }
    QSize minimumSizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int fillColor_ = 0;
};
