#pragma once

#include "window/main_window.h"
#include "window/pages/widgets/check_state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QString>
#include <map>

// Sets TARVEX_COM<n> for the life of the object (and unsets the others), so that the window's
// port list holds exactly the given devices.
class ComEnvironment {
public:
    explicit ComEnvironment(const std::map<int, QString>& ports);
    ~ComEnvironment();
};

// How a window starts: as on the first run (the settings store emptied, whatever a window before
// it in the same test remembered), or with the store as the last window left it.
enum class Start { FirstRun, AsLeft };

struct StartSettings {
    explicit StartSettings(Start start);
};

// A window driven by its controls' names, as a technician would: set texts, click buttons, read
// what the window shows.
class WindowDriver : private StartSettings {
public:
    explicit WindowDriver(Start start = Start::FirstRun) : StartSettings(start) {}

    MainWindow window;

    template <typename W = QWidget> W* get(const QString& name) {
        W* widget = window.findChild<W*>(name);
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }

    void click(const QString& name) { get<QAbstractButton>(name)->click(); }
    void setText(const QString& name, const QString& text) { get<QLineEdit>(name)->setText(text); }
    QString text(const QString& name);
    QString caption(const QString& name) { return get<QAbstractButton>(name)->text(); }
    QStringList historyLines() {
        return get<QPlainTextEdit>(QStringLiteral("Text1"))->toPlainText().split(u'\n');
    }
    QString status() { return window.statusBar()->currentMessage(); }
    bool portOpen();
    // Brings the tab that holds `page` to the front, as a click on its tab does.
    void showPage(QWidget& page);

    // What a control shows: a box's or caption's text, a list's current item, a check box's
    // state code (0 clear, 1 ticked, 2 greyed), a lamp's colour value.
    QString shown(const QString& name);

    // Sets a control as a technician would: a list's item by its text, a check box's state by
    // its code, a box's text.
    void set(const QString& name, const QString& value);
    // The same for "control=value" entries.
    void set(const QStringList& entries);

    // Of "control=value" entries, those the window does not show, as "control shows X, not Y".
    QStringList mismatches(const QStringList& expected);

    // How many " receive " lines the history holds, and waiting (with the event loop running)
    // until it holds `count`.
    int receivedLines();
    bool waitForReceivedLines(int count);

    // Clicks Connect and reports whether the port is open afterwards.
    bool connectPort();
};

// The hex text of a log line's bytes: "2024/03/05 09:07:02 send  01 03" gives "0103".
QString loggedHex(const QString& line);
