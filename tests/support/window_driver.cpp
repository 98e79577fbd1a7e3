/*
 * Supports GUI tests in three parts. ComEnvironment sets the TARVEX_COM<n> variables that fill the
 * window's port list. StartSettings empties the QSettings store for a first run. WindowDriver
 * finds the window's controls by object name to read, set and click them. WindowDriver inherits
 * StartSettings, and a base is built before the `window` member, so a first-run window never reads
 * what an earlier window saved. The "control=value" helpers split each entry at its first '='.
 */
#include "window_driver.h"

#include "link/comm_port.h"
#include "link/numbered_ports.h"

#include "window/pages/widgets/check_state.h"
#include "window/pages/widgets/lamp.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

// Walks every number from kFirst to kLast, not only the given ones, so variables left by an
// earlier test add no ports.
ComEnvironment::ComEnvironment(const std::map<int, QString>& ports) {
    for (int n = numbered_ports::kFirst; n <= numbered_ports::kLast; ++n) {
        const QByteArray name = "TARVEX_COM" + QByteArray::number(n);
        const auto it = ports.find(n);
        if (it == ports.end())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), it->second.toLocal8Bit());
    }
}

ComEnvironment::~ComEnvironment() {
    for (int n = numbered_ports::kFirst; n <= numbered_ports::kLast; ++n)
        qunsetenv(("TARVEX_COM" + QByteArray::number(n)).constData());
}

StartSettings::StartSettings(Start start) {
    if (start == Start::FirstRun)
        QSettings().clear();
}

// Tries the control types in turn; a name that matches none of them, or no control at all, ends
// the test through qFatal.
QString WindowDriver::text(const QString& name) {
    QObject* control = window.findChild<QObject*>(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentText();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    qFatal("no text control named %s", qPrintable(name));
}

// Check boxes and lamps are looked up first because their state, not a caption, is what a test
// compares; any other control falls back to text().
QString WindowDriver::shown(const QString& name) {
    if (auto* check = window.findChild<QCheckBox*>(name))
        return QString::number(checkStateCode(check));
    if (auto* lamp = window.findChild<Lamp*>(name))
        return QString::number(lamp->fillColor());
    return text(name);
}

// A check box value is parsed with toInt, so a value that is not a number becomes code 0.
void WindowDriver::set(const QString& name, const QString& value) {
    if (auto* list = window.findChild<QComboBox*>(name))
        list->setCurrentText(value);
    else if (auto* check = window.findChild<QCheckBox*>(name))
        setCheckStateCode(check, value.toInt());
    else
        setText(name, value);
}

// section(u'=', 1) keeps everything after the first '=', so "Text3=a=b" sets Text3 to "a=b".
void WindowDriver::set(const QStringList& entries) {
    for (const QString& entry : entries)
        set(entry.section(u'=', 0, 0), entry.section(u'=', 1));
}

QStringList WindowDriver::mismatches(const QStringList& expected) {
    QStringList wrong;
    for (const QString& entry : expected) {
        const QString name = entry.section(u'=', 0, 0);
        const QString value = entry.section(u'=', 1);
        const QString actual = shown(name);
        if (actual != value)
            wrong << QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, actual, value);
    }
    return wrong;
}

int WindowDriver::receivedLines() {
    // The spaces on both sides keep a word such as "received" inside other text from counting.
    return int(historyLines().filter(QStringLiteral(" receive ")).size());
}

bool WindowDriver::waitForReceivedLines(int count) {
    // qWaitFor processes events between checks and gives up after two seconds.
    return QTest::qWaitFor([&] { return receivedLines() >= count; }, 2000);
}

void WindowDriver::showPage(QWidget& page) {
    auto* tabs = get<QTabWidget>(QStringLiteral("SSTab1"));
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // Matches the tab whose page is `page` or contains it; if several match, the last one is
        // left current.
        if (tabs->widget(tab)->isAncestorOf(&page) || tabs->widget(tab) == &page)
            tabs->setCurrentIndex(tab);
    }
    QCoreApplication::processEvents();
}

bool WindowDriver::portOpen() {
    return window.controls().MSComm1->portOpen();
}

bool WindowDriver::connectPort() {
    click(QStringLiteral("Command1"));
    return portOpen();
}

// A line with no double space gives an empty string rather than a partial hex text.
QString loggedHex(const QString& line) {
    const qsizetype marker = line.indexOf(QStringLiteral("  "));
    return marker < 0 ? QString() : line.mid(marker).remove(u' ');
}
