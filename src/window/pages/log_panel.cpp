#include "window/pages/controls.h"
#include "window/pages/pages.h"
#include "window/pages/widget_factory.h"
#include "window/pages/widgets/whole_lines_log.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace widget_factory;

// Builds the panel below the pages: a Clear button, the read-only traffic log Text1, and three
// controls that are created and placed but hidden. All of them are stored in ui and laid out on
// one grid.
QWidget* buildLogPanel(Controls& ui) {
    auto* panel = new QWidget;
    ui.Command4 = button(panel, "Command4", QStringLiteral("Clear"));
    ui.Text5 = textBox(panel, "Text5", QStringLiteral("Text5"));
    ui.Label23 = label(panel, "Label23", QStringLiteral("Register"));
    ui.Label24 = label(panel, "Label24", QStringLiteral("Value"));
    ui.Text23 = textBox(panel, "Text23", QStringLiteral("00000"));

    // No wrapping, both scroll bars always shown and a fixed-width font keep each log line on one
    // row with its columns aligned.
    ui.Text1 = new WholeLinesLog(panel);
    ui.Text1->setObjectName(QStringLiteral("Text1"));
    ui.Text1->setReadOnly(true);
    ui.Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui.Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    // These controls still exist and sit in the grid, so code that reaches them through ui finds
    // them.
    hideAndDisable({ui.Label23, ui.Label24, ui.Text23});
    ui.Text5->setHidden(true);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ui.Command4, 0, 0, Qt::AlignTop);
    // The log spans rows 0 and 1 of column 1. Stretching row 1 and column 1 gives it the spare
    // room, while Clear stays at the top of column 0.
    grid->addWidget(ui.Text1, 0, 1, 2, 1);
    grid->addWidget(ui.Text5, 2, 1);
    grid->addWidget(ui.Label23, 3, 0);
    grid->addWidget(ui.Label24, 3, 1);
    grid->addWidget(ui.Text23, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return panel;
}
