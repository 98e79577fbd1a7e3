#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class Lamp;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Controls made with their form name as objectName, their caption or default text, and for lists
// their items with the code that each item carries.
namespace widget_factory {

using ComboItems = std::initializer_list<std::pair<const char*, int>>;

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption);
QLabel* label(QWidget* parent, const char* name, const QString& caption);
QLineEdit* textBox(QWidget* parent, const char* name, const QString& text);
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
QComboBox* combo(QWidget* parent, const char* name, ComboItems items);
// Tristate, so that a decoded reply can grey it; a click toggles between clear and ticked only.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption);
Lamp* lamp(QWidget* parent, const char* name);

// Puts caption and field pairs in rows 0.. of columns 0 and 1; returns the next free row.
int addCaptionedRows(QGridLayout* grid, std::initializer_list<std::pair<QLabel*, QWidget*>> rows);

// Narrows a box to what `digits` characters need, so that short hex fields line up.
void fitDigits(QLineEdit* box, int digits);

// Widens a box so that `longest`, typed into it, shows whole.
void fitText(QComboBox* box, const QString& longest);

// Hidden and disabled flags are stored with the controls; nothing changes them later.
void hideAndDisable(std::initializer_list<QWidget*> widgets);
void disable(std::initializer_list<QWidget*> widgets);

// The item lists that several frames share.
extern const ComboItems kBaudRatesByCode;

} // namespace widget_factory
