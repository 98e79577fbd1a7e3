/*
 * Creates the form's controls, each passed through named so that it can be found by its form name.
 * Further functions then size or disable controls that already exist. fitDigits and fitText
 * measure text in the box's current font and style, so they give a width for the font in use when
 * they are called.
 */
#include "window/pages/widget_factory.h"

#include "window/pages/widgets/lamp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace widget_factory {

namespace {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Tristate so that a reply can grey it, but a click only ever clears or ticks: QCheckBox would
// step a clear box to greyed, and the write would then send 2 for what the user meant as 1.
class ClickTogglesCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        // Any state other than Checked, the greyed one included, steps to Checked; Checked steps
        // to Unchecked.
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

} // namespace

// Codes start at 1 for 2400, so a rate's list index is its code minus 1; for example, 9600, code
// 3, sits at index 2.
const ComboItems kBaudRatesByCode = {{"2400", 1},  {"4800", 2},  {"9600", 3},  {"14400", 4},
                                     {"19200", 5}, {"38400", 6}, {"115200", 7}};

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption) {
    return named(new QGroupBox(caption, parent), name);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
    return named(new QLabel(caption, parent), name);
}

QLineEdit* textBox(QWidget* parent, const char* name, const QString& text) {
    return named(new QLineEdit(text, parent), name);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named(new QPushButton(caption, parent), name);
    // Without auto-default, a focused button does not become the one that Enter presses in a
    // dialog.
    b->setAutoDefault(false);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, ComboItems items) {
    auto* c = named(new QComboBox(parent), name);
    // Each item's code is stored as its item data, which findData can match later. Items appear in
    // the order given.
    for (const auto& [text, code] : items)
        c->addItem(QString::fromLatin1(text), code);
    return c;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    auto* c = named(new ClickTogglesCheckBox(caption, parent), name);
    c->setTristate(true);
    return c;
}

Lamp* lamp(QWidget* parent, const char* name) {
    return named(new Lamp(parent), name);
}

int addCaptionedRows(QGridLayout* grid, std::initializer_list<std::pair<QLabel*, QWidget*>> rows) {
    int row = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row++, 1);
    }
    return row;
}

void fitDigits(QLineEdit* box, int digits) {
    // Measures two more zeros than the digits, then adds both frame widths and 8 pixels. For 4
    // digits, the text part is the width of six zeros.
    const int text = box->fontMetrics().horizontalAdvance(QString(digits + 2, u'0'));
    box->setMaximumWidth(text + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
}

void fitText(QComboBox* box, const QString& longest) {
    // The style's CT_ComboBox size adds the arrow and frame around the text size, so the result
    // follows the platform's style.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // Beside the text, the margins that the box's own line edit keeps at either end.
    const QSize text(box->fontMetrics().horizontalAdvance(longest) +
                         2 * box->fontMetrics().averageCharWidth(),
                     box->fontMetrics().height());
    // Only the minimum is set, so a layout can still widen the box.
    box->setMinimumWidth(
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width());
}

void hideAndDisable(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        w->setHidden(true);
        w->setEnabled(false);
    }
}

void disable(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->setEnabled(false);
}

} // namespace widget_factory
