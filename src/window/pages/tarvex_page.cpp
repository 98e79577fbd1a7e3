/*
 * Builds the page of credential and configuration controls and stores each widget in its Controls
 * member, with its form name as objectName. buildTarvexPage calls each frame builder once. Each
 * builder fills only its own Controls members. The OTAA and ABP frames and the "Show keys" box
 * stack in a left column, and the Config frame sits in a right column. Every widget has the page
 * or a frame as parent, so the returned page owns them all.
 */
#include "window/pages/controls.h"
#include "window/pages/pages.h"
#include "window/pages/widget_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace widget_factory;

namespace {

// One credential row. Each widget member is a reference to a Controls member, so addCredentialRows
// writes the new widget straight into Controls. The strings give each widget's objectName, its
// caption and the box's default text.
struct CredentialRow {
    QLabel*& caption;
    const char* captionName;
    const char* captionText;
    QLineEdit*& box;
    const char* boxName;
    const char* defaultText;
    QLabel*& counter;
    const char* counterName;
    QPushButton*& read;
    const char* readName;
    QPushButton*& write;
    const char* writeName;
};

// Lays out the rows in a five-column grid (caption, box, counter, Read, Write), one grid row per
// entry in the order given. Only column 1 stretches, so the key box takes any spare width.
void addCredentialRows(QGroupBox* f, std::initializer_list<CredentialRow> rows) {
    auto* grid = new QGridLayout(f);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int row = 0;
    for (const CredentialRow& r : rows) {
        r.caption = label(f, r.captionName, QString::fromLatin1(r.captionText));
        r.box = textBox(f, r.boxName, QString::fromLatin1(r.defaultText));
        r.box->setFont(fixed);
        // The box is at least as wide as 34 zeros in the fixed font, where every character has the
        // same width.
        r.box->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(34, u'0')));
        // The counter starts at the default text's length: 16 for "71097332FD489259", and 0 for an
        // empty default.
        r.counter = label(f, r.counterName, QString::number(qstrlen(r.defaultText)));
        // The counter is wide enough for three digits, so the column does not shift as the count
        // grows.
        r.counter->setMinimumWidth(
            QFontMetrics(r.counter->font()).horizontalAdvance(QStringLiteral("888")));
        r.read = button(f, r.readName, QStringLiteral("Read"));
        r.write = button(f, r.writeName, QStringLiteral("Write"));
        grid->addWidget(r.caption, row, 0);
        grid->addWidget(r.box, row, 1);
        grid->addWidget(r.counter, row, 2);
        grid->addWidget(r.read, row, 3);
        grid->addWidget(r.write, row++, 4);
    }
    grid->setColumnStretch(1, 1);
}

QGroupBox* buildOtaaFrame(QWidget* page, Controls& ui) {
    ui.Frame9 = frame(page, "Frame9", QStringLiteral("OTAA"));
    addCredentialRows(
        ui.Frame9, {{ui.Label19, "Label19", "devEui", ui.Text24, "Text24", "71097332FD489259",
                     ui.Label41, "Label41", ui.Command6, "Command6", ui.Command20, "Command20"},
                    {ui.Label20, "Label20", "appEui", ui.Text25, "Text25", "3844913985441565",
                     ui.Label44, "Label44", ui.Command23, "Command23", ui.Command24, "Command24"},
                    {ui.Label21, "Label21", "appKey", ui.Text26, "Text26", "", ui.Label45,
                     "Label45", ui.Command25, "Command25", ui.Command26, "Command26"}});
    // devEui's box and its Write button start disabled, while its Read button stays enabled.
    disable({ui.Text24, ui.Command20});
    return ui.Frame9;
}

QGroupBox* buildAbpFrame(QWidget* page, Controls& ui) {
    ui.Frame10 = frame(page, "Frame10", QStringLiteral("ABP"));
    addCredentialRows(
        ui.Frame10, {{ui.Label22, "Label22", "nwkSKey", ui.Text27, "Text27", "", ui.Label46,
                      "Label46", ui.Command27, "Command27", ui.Command28, "Command28"},
                     {ui.Label37, "Label37", "appSKey", ui.Text28, "Text28", "", ui.Label47,
                      "Label47", ui.Command29, "Command29", ui.Command30, "Command30"},
                     {ui.Label38, "Label38", "devAddr", ui.Text29, "Text29", "EC192239", ui.Label48,
                      "Label48", ui.Command31, "Command31", ui.Command32, "Command32"}});
    // Likewise, devAddr's box and its Write button start disabled.
    disable({ui.Text29, ui.Command32});
    return ui.Frame10;
}

QGroupBox* buildConfigFrame(QWidget* page, Controls& ui) {
    ui.Frame11 = frame(page, "Frame11", QStringLiteral("Config"));
    auto* f = ui.Frame11;
    ui.Label39 = label(f, "Label39", QStringLiteral("Class"));
    // Each item carries its code as item data: Class A is 0, B is 1 and C is 2.
    ui.Combo10_2 = combo(f, "Combo10(2)", {{"Class A", 0}, {"Class B", 1}, {"Class C", 2}});
    ui.Label40 = label(f, "Label40", QStringLiteral("appTxDutyCycle"));
    ui.Text2 = textBox(f, "Text2", QStringLiteral("60000"));
    ui.Label42 = label(f, "Label42", QStringLiteral("appPort"));
    ui.Text6 = textBox(f, "Text6", QStringLiteral("2"));
    ui.Label43 = label(f, "Label43", QStringLiteral("Device Category"));
    // The codes do not follow list order; for example, the first item, Modbus RTU, carries 5. A
    // category code must therefore be looked up by item data, not used as an index.
    ui.Combo12 = combo(
        f, "Combo12",
        {{"Modbus RTU", 5}, {"AI-8", 4}, {"2DI2DO", 0}, {"CT_55A", 1}, {"SHT3X", 3}, {"  ", 2}});
    ui.Check1 = checkBox(f, "Check1", QStringLiteral("OTAA active"));
    ui.Check2 = checkBox(f, "Check2", QStringLiteral("ADR active"));
    ui.Check3 = checkBox(f, "Check3", QStringLiteral("Tx Confirm"));
    // OTAA active and Tx Confirm start ticked, and ADR starts clear.
    ui.Check1->setCheckState(Qt::Checked);
    ui.Check3->setCheckState(Qt::Checked);
    ui.Command33 = button(f, "Command33", QStringLiteral("Read"));
    ui.Command34 = button(f, "Command34", QStringLiteral("Write"));
    disable({ui.Text6});

    auto* grid = new QGridLayout(f);
    // addCaptionedRows fills rows 0 to 3 and returns 4. The three check boxes then take rows 4, 5
    // and 6, each spanning both columns. The button row lands in row 7.
    int row = addCaptionedRows(grid, {{ui.Label39, ui.Combo10_2},
                                      {ui.Label40, ui.Text2},
                                      {ui.Label42, ui.Text6},
                                      {ui.Label43, ui.Combo12}});
    for (QCheckBox* check : {ui.Check1, ui.Check2, ui.Check3})
        grid->addWidget(check, row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui.Command33);
    buttons->addWidget(ui.Command34);
    grid->addLayout(buttons, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return f;
}

} // namespace

QWidget* buildTarvexPage(Controls& ui) {
    auto* page = new QWidget;
    auto* credentials = new QVBoxLayout;
    credentials->addWidget(buildOtaaFrame(page, ui));
    credentials->addWidget(buildAbpFrame(page, ui));
    // Made directly instead of through checkBox, so it is a two-state box: a click steps it
    // between clear and ticked.
    ui.Check8 = new QCheckBox(QStringLiteral("Show keys"), page);
    ui.Check8->setObjectName(QStringLiteral("Check8"));
    credentials->addWidget(ui.Check8);
    // The stretch keeps the frames at the top when the column is taller than they are.
    credentials->addStretch(1);
    auto* config = new QVBoxLayout;
    config->addWidget(buildConfigFrame(page, ui));
    config->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    // The credentials column has stretch 1 and the config column 0, so any extra width goes to the
    // credentials.
    layout->addLayout(credentials, 1);
    layout->addLayout(config);
    return page;
}
