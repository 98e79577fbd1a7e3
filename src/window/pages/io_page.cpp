/*
 * Builds the input/output page's widgets and stores each one into its Controls member, where later
 * code finds them. Static tables pair a pointer to a Controls member with the widget's object name
 * and caption. Generic builders walk these tables, so each table row creates, names, stores and
 * places one widget. The page stacks the digital outputs and inputs side by side, then the four
 * analog input frames, the two analog output frames, the row of sequence buttons, and the chart.
 * All of it sits in a scrolled page.
 */
#include "window/pages/controls.h"
#include "window/pages/io_chart/analog_chart.h"
#include "window/pages/pages.h"
#include "window/pages/scrolled_page.h"
#include "window/pages/widget_factory.h"
#include "window/pages/widgets/lamp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace widget_factory;

namespace {

// A widget's object name and its visible text, UTF-8.
struct Named {
    const char* name;
    const char* text;
};

// One digital output's button and lamp, each given as the Controls member it is stored into plus
// an object name.
struct DigitalOutput {
    QPushButton* Controls::*button;
    Named buttonName;
    Lamp* Controls::*lamp;
    const char* lampName;
};

// One digital input's caption and lamp, stored and named like a digital output.
struct DigitalInput {
    QLabel* Controls::*caption;
    Named captionName;
    Lamp* Controls::*lamp;
    const char* lampName;
};

// One analog channel's read button and the box its value shows in.
struct AnalogChannel {
    QPushButton* Controls::*button;
    Named buttonName;
    QLineEdit* Controls::*box;
    const char* boxName;
};

// One analog group box: the frame, its four channels, and an extra group button.
struct AnalogFrame {
    QGroupBox* Controls::*frame;
    Named frameName;
    AnalogChannel channels[4];
    QPushButton* Controls::*groupButton; // carries no action; stays hidden
    Named groupButtonName;
};

// One analog output's caption, value box and setup button.
struct AnalogOutput {
    QLabel* Controls::*caption;
    Named captionName;
    QLineEdit* Controls::*box;
    const char* boxName;
    QPushButton* Controls::*button;
    Named buttonName;
};

QString text(const Named& n) {
    return QString::fromUtf8(n.text);
}

// Grid positions follow table order, not member numbers. Entries 0..3 fill rows 0 and 1, and
// entries 4..7 fill rows 2 and 3, with each button above its lamp. Example: entry 5 (DO_5) has its
// button at row 2, column 1 and its lamp at row 3, column 1.
QGroupBox* buildDigitalOutputs(QWidget* page, Controls& ui) {
    static const DigitalOutput outputs[] = {
        {&Controls::Command21, {"Command21", "DO_0 ON"}, &Controls::Shape5, "Shape5"},
        {&Controls::Command22, {"Command22", "DO_1 ON"}, &Controls::Shape6, "Shape6"},
        {&Controls::Command10, {"Command10", "DO_2 ON"}, &Controls::Shape7, "Shape7"},
        {&Controls::Command9, {"Command9", "DO_3 ON"}, &Controls::Shape8, "Shape8"},
        {&Controls::Command82, {"Command82", "DO_4 ON"}, &Controls::Shape16, "Shape16"},
        {&Controls::Command81, {"Command81", "DO_5 ON"}, &Controls::Shape15, "Shape15"},
        {&Controls::Command79, {"Command79", "DO_6 ON"}, &Controls::Shape14, "Shape14"},
        {&Controls::Command80, {"Command80", "DO_7 ON"}, &Controls::Shape13, "Shape13"}};
    // The frame comes first because every button and lamp is created with it as parent.
    ui.Frame7 = frame(page, "Frame7", QStringLiteral("DO"));
    auto* grid = new QGridLayout(ui.Frame7);
    for (int i = 0; i < 8; ++i) {
        const DigitalOutput& o = outputs[i];
        ui.*o.button = button(ui.Frame7, o.buttonName.name, text(o.buttonName));
        ui.*o.lamp = lamp(ui.Frame7, o.lampName);
        const int row = (i / 4) * 2;
        grid->addWidget(ui.*o.button, row, i % 4);
        grid->addWidget(ui.*o.lamp, row + 1, i % 4, Qt::AlignHCenter);
    }
    ui.Command55 = button(ui.Frame7, "Command55", QStringLiteral("Read DO"));
    // The read button takes row 4 across all four columns.
    grid->addWidget(ui.Command55, 4, 0, 1, 4);
    return ui.Frame7;
}

// Uses the same layout as the outputs, with a caption label above each lamp; the captions are
// disabled.
QGroupBox* buildDigitalInputs(QWidget* page, Controls& ui) {
    static const DigitalInput inputs[] = {
        {&Controls::Label17, {"Label17", "DI_0"}, &Controls::Shape1, "Shape1"},
        {&Controls::Label18, {"Label18", "DI_1"}, &Controls::Shape2, "Shape2"},
        {&Controls::Label16, {"Label16", "DI_2"}, &Controls::Shape4, "Shape4"},
        {&Controls::Label15, {"Label15", "DI_3"}, &Controls::Shape3, "Shape3"},
        {&Controls::Label36, {"Label36", "DI_4"}, &Controls::Shape12, "Shape12"},
        {&Controls::Label35, {"Label35", "DI_5"}, &Controls::Shape11, "Shape11"},
        {&Controls::Label33, {"Label33", "DI_6"}, &Controls::Shape9, "Shape9"},
        {&Controls::Label34, {"Label34", "DI_7"}, &Controls::Shape10, "Shape10"}};
    ui.Frame8 = frame(page, "Frame8", QStringLiteral("DI"));
    auto* grid = new QGridLayout(ui.Frame8);
    for (int i = 0; i < 8; ++i) {
        const DigitalInput& in = inputs[i];
        ui.*in.caption = label(ui.Frame8, in.captionName.name, text(in.captionName));
        (ui.*in.caption)->setEnabled(false);
        ui.*in.lamp = lamp(ui.Frame8, in.lampName);
        const int row = (i / 4) * 2;
        grid->addWidget(ui.*in.caption, row, i % 4, Qt::AlignHCenter);
        grid->addWidget(ui.*in.lamp, row + 1, i % 4, Qt::AlignHCenter);
    }
    ui.Command19 = button(ui.Frame8, "Command19", QStringLiteral("Read DI"));
    grid->addWidget(ui.Command19, 4, 0, 1, 4);
    return ui.Frame8;
}

// Adds one row per channel, with the button in column 0 and the box in column 1. The boxes are
// disabled, so they cannot be typed into.
QGroupBox* buildAnalogFrame(QWidget* page, Controls& ui, const AnalogFrame& analog) {
    auto* f = frame(page, analog.frameName.name, text(analog.frameName));
    ui.*analog.frame = f;
    auto* grid = new QGridLayout(f);
    int row = 0;
    for (const AnalogChannel& c : analog.channels) {
        ui.*c.button = button(f, c.buttonName.name, text(c.buttonName));
        ui.*c.box = textBox(f, c.boxName, QStringLiteral("00.000"));
        (ui.*c.box)->setEnabled(false);
        (ui.*c.box)->setAlignment(Qt::AlignRight);
        grid->addWidget(ui.*c.button, row, 0);
        grid->addWidget(ui.*c.box, row++, 1);
    }
    // The group button is still created and stored into its member, then hidden and disabled under
    // the channel rows.
    ui.*analog.groupButton = button(f, analog.groupButtonName.name, text(analog.groupButtonName));
    hideAndDisable({ui.*analog.groupButton});
    grid->addWidget(ui.*analog.groupButton, row, 0, 1, 2);
    return f;
}

// The four frames sit left to right in one row: V_0..3, I_0..3, V_4..7, I_4..7. In the second
// voltage and current frames the member numbers run downwards.
QLayout* buildAnalogInputs(QWidget* page, Controls& ui) {
    static const AnalogFrame frames[] = {
        {&Controls::Frame3,
         {"Frame3", "Voltage"},
         {{&Controls::Command11, {"Command11", "V_0"}, &Controls::Text15, "Text15"},
          {&Controls::Command12, {"Command12", "V_1"}, &Controls::Text16, "Text16"},
          {&Controls::Command13, {"Command13", "V_2"}, &Controls::Text17, "Text17"},
          {&Controls::Command14, {"Command14", "V_3"}, &Controls::Text18, "Text18"}},
         &Controls::Command62,
         {"Command62", "V_0~3"}},
        {&Controls::Frame4,
         {"Frame4", "Current"},
         {{&Controls::Command15, {"Command15", "I_0"}, &Controls::Text19, "Text19"},
          {&Controls::Command16, {"Command16", "I_1"}, &Controls::Text20, "Text20"},
          {&Controls::Command17, {"Command17", "I_2"}, &Controls::Text21, "Text21"},
          {&Controls::Command18, {"Command18", "I_3"}, &Controls::Text22, "Text22"}},
         &Controls::Command63,
         {"Command63", "I_0~3"}},
        {&Controls::Frame18,
         {"Frame18", "Voltage"},
         {{&Controls::Command78, {"Command78", "V_4"}, &Controls::Text69, "Text69"},
          {&Controls::Command77, {"Command77", "V_5"}, &Controls::Text68, "Text68"},
          {&Controls::Command76, {"Command76", "V_6"}, &Controls::Text67, "Text67"},
          {&Controls::Command75, {"Command75", "V_7"}, &Controls::Text66, "Text66"}},
         &Controls::Command74,
         {"Command74", "V_4~7"}},
        {&Controls::Frame17,
         {"Frame17", "Current"},
         {{&Controls::Command73, {"Command73", "I_4"}, &Controls::Text65, "Text65"},
          {&Controls::Command72, {"Command72", "I_5"}, &Controls::Text64, "Text64"},
          {&Controls::Command71, {"Command71", "I_6"}, &Controls::Text63, "Text63"},
          {&Controls::Command70, {"Command70", "I_7"}, &Controls::Text62, "Text62"}},
         &Controls::Command69,
         {"Command69", "I_4~7"}}};
    auto* row = new QHBoxLayout;
    for (const AnalogFrame& f : frames)
        row->addWidget(buildAnalogFrame(page, ui, f));
    return row;
}

// `member` and `hint` choose where the frame and its hint label are stored. Each output takes one
// row of caption, box and button. The hint spans all three columns below them, and the box column
// takes any extra width.
QGroupBox* buildAnalogOutputFrame(QWidget* page, Controls& ui, QGroupBox* Controls::*member,
                                  Named frameName, const AnalogOutput (&outputs)[2],
                                  QLabel* Controls::*hint, Named hintName) {
    auto* f = frame(page, frameName.name, text(frameName));
    ui.*member = f;
    auto* grid = new QGridLayout(f);
    int row = 0;
    for (const AnalogOutput& o : outputs) {
        ui.*o.caption = label(f, o.captionName.name, text(o.captionName));
        ui.*o.box = textBox(f, o.boxName, QStringLiteral("0"));
        ui.*o.button = button(f, o.buttonName.name, text(o.buttonName));
        grid->addWidget(ui.*o.caption, row, 0);
        grid->addWidget(ui.*o.box, row, 1);
        grid->addWidget(ui.*o.button, row++, 2);
    }
    ui.*hint = label(f, hintName.name, text(hintName));
    grid->addWidget(ui.*hint, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return f;
}

QLayout* buildAnalogOutputs(QWidget* page, Controls& ui) {
    // Object names keep their parentheses, while the Controls members use underscores instead.
    static const AnalogOutput voltages[2] = {{&Controls::Label28_4,
                                              {"Label28(4)", "VO0(0~10000)"},
                                              &Controls::Text58,
                                              "Text58",
                                              &Controls::Command65,
                                              {"Command65", "Setup VO0"}},
                                             {&Controls::Label29_4,
                                              {"Label29(4)", "VO1(0~10000)"},
                                              &Controls::Text57,
                                              "Text57",
                                              &Controls::Command64,
                                              {"Command64", "Setup VO1"}}};
    static const AnalogOutput currents[2] = {{&Controls::Label28_5,
                                              {"Label28(5)", "AO0(0~20000)"},
                                              &Controls::Text59,
                                              "Text59",
                                              &Controls::Command66,
                                              {"Command66", "Setup AO0"}},
                                             {&Controls::Label29_5,
                                              {"Label29(5)", "AO1(0~20000)"},
                                              &Controls::Text60,
                                              "Text60",
                                              &Controls::Command67,
                                              {"Command67", "Setup AO1"}}};
    auto* row = new QHBoxLayout;
    // The voltages and currents go in two frames side by side, each with a one-line example under
    // its rows.
    row->addWidget(buildAnalogOutputFrame(page, ui, &Controls::Frame15, {"Frame15", "VO Configure"},
                                          voltages, &Controls::Label30,
                                          {"Label30", "Ex. Setup Value 1500 means 1.5V "}));
    row->addWidget(buildAnalogOutputFrame(page, ui, &Controls::Frame16, {"Frame16", "AO Configure"},
                                          currents, &Controls::Label31,
                                          {"Label31", "Ex. Setup Value 12000 means 12mA "}));
    return row;
}

QLayout* buildSequenceButtons(QWidget* page, Controls& ui) {
    ui.Command7 = button(page, "Command7", QStringLiteral("Auto test"));
    ui.Command68 = button(page, "Command68", QStringLiteral("Auto VO/AO"));
    ui.Label32 = label(page, "Label32", QStringLiteral("Interval"));
    ui.Text61 = textBox(page, "Text61", QStringLiteral("2000"));
    // The interval box is sized to six digits rather than stretched.
    fitDigits(ui.Text61, 6);
    ui.Command83 = button(page, "Command83", QStringLiteral("AI Auto read"));

    auto* row = new QHBoxLayout;
    row->addWidget(ui.Command7);
    row->addSpacing(16);
    row->addWidget(ui.Command68);
    row->addWidget(ui.Label32);
    row->addWidget(ui.Text61);
    row->addSpacing(16);
    row->addWidget(ui.Command83);
    row->addStretch(1);
    return row;
}

} // namespace

// The digital outputs get twice the width of the inputs. Widgets are parented to `page`, and the
// order of addLayout calls is their order down the page.
QWidget* buildIoPage(Controls& ui) {
    auto* page = new QWidget;
    auto* digital = new QHBoxLayout;
    digital->addWidget(buildDigitalOutputs(page, ui), 2);
    digital->addWidget(buildDigitalInputs(page, ui), 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(digital);
    layout->addLayout(buildAnalogInputs(page, ui));
    layout->addLayout(buildAnalogOutputs(page, ui));
    layout->addLayout(buildSequenceButtons(page, ui));
    // The chart below the controls, which stay where they were: the page scrolls to reach it
    // when the window is low.
    ui.analogChart = new AnalogChart(page);
    // Stretch 1 gives the chart all the height left over.
    layout->addWidget(ui.analogChart, 1);

    return scrolledPage(page, ScrolledPage::Height::Scrolled);
}
