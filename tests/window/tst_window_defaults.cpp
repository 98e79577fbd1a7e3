/*
 * Compares the main window's state right after construction with tables written out by hand.
 * kControls gives each control's caption or text and whether it starts hidden or disabled on its
 * own. kLists gives each combo box's items, the integer stored with each item, its selection and
 * its disabled flag. controlDefaults and listDefaults check these one row per control, and
 * everyControlIsNamedAsTheFormNamesIt checks that the two tables plus a few extra names cover
 * exactly the named controls. One window, built in initTestCase over a port that cannot be opened,
 * is shared by the slots, which run in declaration order: the ones that show and resize it come
 * last, and each returns it to the first page and hides it. portListNamesThePortsFound alone
 * builds its own environment and window.
 */
#include "window/pages/widgets/lamp.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Every control with a caption or default text: "h" hidden, "d" disabled at start.
struct Expected {
    // Object name, looked up through the driver and also used as the data row tag.
    const char* name;
    // Expected text as controlText reads it; an empty string means the control starts with no
    // text.
    const char* text;
    // Any mix of 'h' and 'd'. Without 'h' the control must not be hidden, and without 'd' it must
    // not be disabled on its own.
    const char* flags;
};

// Each row becomes one data row of controlDefaults, and every name joins the expected set of
// everyControlIsNamedAsTheFormNamesIt, so a control added to the form, or renamed, needs a row
// here.
const Expected kControls[] = {
    // Outside the pages
    {"Text5", "Text5", "h"},
    {"Command4", "Clear", ""},
    {"Text23", "00000", "hd"},
    {"Label23", "Register", "hd"},
    {"Label24", "Value", "hd"},
    // COM
    {"Frame1", "COM", ""},
    {"Label1", "Port", ""},
    {"Label2", "Baudrate", ""},
    {"Label3", "Length", ""},
    {"Label4", "Parity", ""},
    {"Label5", "Stop", ""},
    {"Command1", "Connect", ""},
    {"Label7", "Device ID(01~F7)", ""},
    {"Text8", "01", ""},
    {"Frame2", "Manual frame", "hd"},
    {"Label6", "STX", "hd"},
    {"Text7", ":", "hd"},
    {"Label8", "Function", ""},
    {"Text9", "03", "d"},
    {"Label10", "Address", "hd"},
    {"Text10", "0004", "hd"},
    {"Label9", "Data", ""},
    {"Text11", "0001", ""},
    {"Label11", "LRC", ""},
    {"Text12", "", ""},
    {"Label12", "CRC16", ""},
    {"Text13", "", ""},
    {"Command2", "ASCII", "hd"},
    {"Command3", "RTU", ""},
    {"Frame5", "Device Configure", ""},
    {"Label14", "Device ID(01~F7)", "d"},
    {"Text14", "01", ""},
    {"Label13", "Baudrate", "d"},
    {"Command5", "Setup Baudrate", ""},
    {"Label25", "Length", "d"},
    {"Label26", "Parity", "d"},
    {"Label27", "Stop", "d"},
    {"Command8", "Setup Configure", ""},
    {"Frame13", "Get Version Number", ""},
    {"Command54", "Get", ""},
    {"Text54", "", ""},
    {"Frame6", "System Status", ""},
    {"Command56", "Read Status", ""},
    {"Text3", "", ""},
    {"Command57", "Write Status", ""},
    {"Text4", "", ""},
    // Tarvex
    {"Frame9", "OTAA", ""},
    {"Label19", "devEui", ""},
    {"Text24", "71097332FD489259", "d"},
    {"Label41", "16", ""},
    {"Command6", "Read", ""},
    {"Command20", "Write", "d"},
    {"Label20", "appEui", ""},
    {"Text25", "3844913985441565", ""},
    {"Label44", "16", ""},
    {"Command23", "Read", ""},
    {"Command24", "Write", ""},
    {"Label21", "appKey", ""},
    {"Text26", "5A1C3E7790B24D6F8E0A13C5B7D92F46", ""},
    {"Label45", "32", ""},
    {"Command25", "Read", ""},
    {"Command26", "Write", ""},
    {"Frame10", "ABP", ""},
    {"Label22", "nwkSKey", ""},
    {"Text27", "C4E81A2F6D3B907E5F12A8D4B63C0E97", ""},
    {"Label46", "32", ""},
    {"Command27", "Read", ""},
    {"Command28", "Write", ""},
    {"Label37", "appSKey", ""},
    {"Text28", "3F9B0D6A2E84C17B5A0D9E3F61C8B274", ""},
    {"Label47", "32", ""},
    {"Command29", "Read", ""},
    {"Command30", "Write", ""},
    {"Label38", "devAddr", ""},
    {"Text29", "EC192239", "d"},
    {"Label48", "8", ""},
    {"Command31", "Read", ""},
    {"Command32", "Write", "d"},
    {"Frame11", "Config", ""},
    {"Label39", "Class", ""},
    {"Label40", "appTxDutyCycle", ""},
    {"Text2", "60000", ""},
    {"Label42", "appPort", ""},
    {"Text6", "2", "d"},
    {"Label43", "Device Category", ""},
    {"Check1", "OTAA active", ""},
    {"Check2", "ADR active", ""},
    {"Check3", "Tx Confirm", ""},
    {"Command33", "Read", ""},
    {"Command34", "Write", ""},
    {"Check8", "Show keys", ""},
    // Modbus LoRaWan
    {"Frame12", "Comport(RS485)", ""},
    {"Label49", "Baudrate", ""},
    {"Label50", "Length", ""},
    {"Label51", "Parity", ""},
    {"Label52", "Stop", ""},
    {"Label58", "Command Enable", ""},
    {"Label53", "Device ID", ""},
    {"Label57", "(01~F7)", ""},
    {"Label54", "Function", ""},
    {"Label55", "Address", ""},
    {"Label56", "Length/Data", ""},
    {"Label59", "Command1", ""},
    {"Label60", "Command2", ""},
    {"Label61", "Command3", ""},
    {"Label62", "Command4", ""},
    {"Check4", "Check4", ""},
    {"Check5", "Check4", ""},
    {"Check6", "Check4", ""},
    {"Check7", "Check4", ""},
    {"Text30", "01", ""},
    {"Text31", "04", ""},
    {"Text32", "0001", ""},
    {"Text33", "0002", ""},
    {"Text37", "01", ""},
    {"Text36", "04", ""},
    {"Text35", "0001", ""},
    {"Text34", "0002", ""},
    {"Text41", "01", ""},
    {"Text40", "04", ""},
    {"Text39", "0001", ""},
    {"Text38", "0002", ""},
    {"Text45", "01", ""},
    {"Text44", "04", ""},
    {"Text43", "0001", ""},
    {"Text42", "0002", ""},
    {"Command35", "Read", ""},
    {"Command36", "Write", ""},
    // I/O
    {"Frame7", "DO", ""},
    {"Command21", "DO_0 ON", ""},
    {"Command22", "DO_1 ON", ""},
    {"Command10", "DO_2 ON", ""},
    {"Command9", "DO_3 ON", ""},
    {"Command82", "DO_4 ON", ""},
    {"Command81", "DO_5 ON", ""},
    {"Command79", "DO_6 ON", ""},
    {"Command80", "DO_7 ON", ""},
    {"Command55", "Read DO", ""},
    {"Frame8", "DI", ""},
    {"Command19", "Read DI", ""},
    {"Label17", "DI_0", "d"},
    {"Label18", "DI_1", "d"},
    {"Label16", "DI_2", "d"},
    {"Label15", "DI_3", "d"},
    {"Label36", "DI_4", "d"},
    {"Label35", "DI_5", "d"},
    {"Label33", "DI_6", "d"},
    {"Label34", "DI_7", "d"},
    {"Frame3", "Voltage", ""},
    {"Command11", "V_0", ""},
    {"Command12", "V_1", ""},
    {"Command13", "V_2", ""},
    {"Command14", "V_3", ""},
    {"Command62", "V_0~3", "hd"},
    {"Frame4", "Current", ""},
    {"Command15", "I_0", ""},
    {"Command16", "I_1", ""},
    {"Command17", "I_2", ""},
    {"Command18", "I_3", ""},
    {"Command63", "I_0~3", "hd"},
    {"Frame18", "Voltage", ""},
    {"Command78", "V_4", ""},
    {"Command77", "V_5", ""},
    {"Command76", "V_6", ""},
    {"Command75", "V_7", ""},
    {"Command74", "V_4~7", "hd"},
    {"Frame17", "Current", ""},
    {"Command73", "I_4", ""},
    {"Command72", "I_5", ""},
    {"Command71", "I_6", ""},
    {"Command70", "I_7", ""},
    {"Command69", "I_4~7", "hd"},
    {"Text15", "00.000", "d"},
    {"Text16", "00.000", "d"},
    {"Text17", "00.000", "d"},
    {"Text18", "00.000", "d"},
    {"Text19", "00.000", "d"},
    {"Text20", "00.000", "d"},
    {"Text21", "00.000", "d"},
    {"Text22", "00.000", "d"},
    {"Text62", "00.000", "d"},
    {"Text63", "00.000", "d"},
    {"Text64", "00.000", "d"},
    {"Text65", "00.000", "d"},
    {"Text66", "00.000", "d"},
    {"Text67", "00.000", "d"},
    {"Text68", "00.000", "d"},
    {"Text69", "00.000", "d"},
    {"Frame15", "VO Configure", ""},
    {"Label28(4)", "VO0(0~10000)", ""},
    {"Text58", "0", ""},
    {"Command65", "Setup VO0", ""},
    {"Label29(4)", "VO1(0~10000)", ""},
    {"Text57", "0", ""},
    {"Command64", "Setup VO1", ""},
    {"Label30", "Ex. Setup Value 1500 means 1.5V ", ""},
    {"Frame16", "AO Configure", ""},
    {"Label28(5)", "AO0(0~20000)", ""},
    {"Text59", "0", ""},
    {"Command66", "Setup AO0", ""},
    {"Label29(5)", "AO1(0~20000)", ""},
    {"Text60", "0", ""},
    {"Command67", "Setup AO1", ""},
    {"Label31", "Ex. Setup Value 12000 means 12mA ", ""},
    {"Command7", "Auto test", ""},
    {"Command68", "Auto VO/AO", ""},
    {"Label32", "Interval", ""},
    {"Text61", "2000", ""},
    {"Command83", "AI Auto read", ""},
};

// Lists: items with the code each carries, the item selected at start, and the disabled flag.
struct ExpectedList {
    const char* name;
    QStringList items;
    // Compared with itemData(i).toInt(), so an item that carries no data counts as 0.
    QList<int> codes;
    // Compared with currentText(), not with an index.
    const char* selected;
    // Compared with WA_ForceDisabled, as the 'd' flag is.
    bool disabled;
};

// Shared by the three baud rate lists, with codes running 1 to 7 in display order.
const QStringList kRates = {"2400", "4800", "9600", "14400", "19200", "38400", "115200"};
const QList<int> kRateCodes = {1, 2, 3, 4, 5, 6, 7};

// The codes are not positions: Combo12 lists its six items with codes 5, 4, 0, 1, 3, 2 in display
// order, and its last item is two spaces, compared as such. Combo11 starts at 9600, where the
// other rate lists start at 115200.
const ExpectedList kLists[] = {
    {"Combo2", kRates, kRateCodes, "115200", false},
    {"Combo3", {"5", "6", "7", "8"}, {1, 2, 3, 4}, "8", true},
    {"Combo4", {"n", "e", "o"}, {1, 2, 3}, "n", false},
    {"Combo5", {"1", "2"}, {1, 2}, "1", false},
    {"Combo1", kRates, kRateCodes, "115200", false},
    {"Combo6", {"5", "6", "7", "8"}, {0, 2, 4, 6}, "8", true},
    {"Combo7", {"n", "e", "o"}, {0, 2, 3}, "n", true},
    {"Combo8", {"1", "2"}, {0, 8}, "1", true},
    {"Combo10(2)", {"Class A", "Class B", "Class C"}, {0, 1, 2}, "Class C", false},
    {"Combo12",
     {"Modbus RTU", "AI-8", "2DI2DO", "CT_55A", "SHT3X", "  "},
     {5, 4, 0, 1, 3, 2},
     "Modbus RTU",
     false},
    {"Combo11", kRates, kRateCodes, "9600", false},
    {"Combo13", {"5", "6", "7", "8"}, {0, 4, 8, 12}, "8", false},
    {"Combo14", {"n", "e", "o"}, {0, 2, 3}, "n", false},
    {"Combo15", {"1", "2"}, {16, 48}, "1", false},
};

// Picks the text by class in this order, and QAbstractButton covers push buttons and check boxes
// alike. A widget of any other class yields "<no text>", which no row of kControls expects, so
// such a control listed there fails its compare.
QString controlText(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return QStringLiteral("<no text>");
}

// WA_ForceDisabled is set only on a widget disabled directly, whereas isEnabled() is also false
// under a disabled parent, so 'd' marks just the controls disabled themselves.
bool explicitlyDisabled(QWidget* w) {
    return w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

class WindowDefaultsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlDefaults_data();
    void controlDefaults();
    void listDefaults_data();
    void listDefaults();
    void everyControlIsNamedAsTheFormNamesIt();
    void startUpState();
    void portListNamesThePortsFound();
    void noPortFoundLeavesTheListEmpty();
    void nothingIsClippedAtTheMinimumSize();
    void pagesRenderToPictures();

private:
    // Both are made in initTestCase and deleted in cleanupTestCase, the driver first, the reverse
    // of their creation.
    ComEnvironment* environment_ = nullptr;
    WindowDriver* driver_ = nullptr;
};

void WindowDefaultsTest::initTestCase() {
    // A port path that cannot be opened: the window starts with an empty list and opens nothing.
    environment_ = new ComEnvironment({{1, QStringLiteral("/dev/tarvex-no-such-device")}});
    driver_ = new WindowDriver;
}

void WindowDefaultsTest::cleanupTestCase() {
    delete driver_;
    delete environment_;
}

void WindowDefaultsTest::controlDefaults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flags");
    for (const Expected& e : kControls)
        QTest::newRow(e.name) << e.name << QString::fromUtf8(e.text) << e.flags;
}

void WindowDefaultsTest::controlDefaults() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, flags);
    QWidget* w = driver_->get(name);
    QCOMPARE(controlText(w), text);
    // isHidden() reflects a widget's own hidden state, not its parent's, so it holds while the
    // window has not been shown.
    QCOMPARE(w->isHidden(), flags.contains(u'h'));
    QCOMPARE(explicitlyDisabled(w), flags.contains(u'd'));
}

void WindowDefaultsTest::listDefaults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("disabled");
    for (const ExpectedList& e : kLists)
        QTest::newRow(e.name) << e.name << e.items << e.codes << e.selected << e.disabled;
}

void WindowDefaultsTest::listDefaults() {
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(QList<int>, codes);
    QFETCH(QString, selected);
    QFETCH(bool, disabled);
    // Only lists that are not editable are in kLists; the port box Combo9 is editable and is
    // checked in startUpState instead.
    auto* list = driver_->get<QComboBox>(name);
    QStringList actualItems;
    QList<int> actualCodes;
    for (int i = 0; i < list->count(); ++i) {
        actualItems << list->itemText(i);
        actualCodes << list->itemData(i).toInt();
    }
    QCOMPARE(actualItems, items);
    QCOMPARE(actualCodes, codes);
    QCOMPARE(list->currentText(), selected);
    QCOMPARE(explicitlyDisabled(list), disabled);
    QVERIFY(!list->isEditable());
}

// Builds the expected names from both tables plus extras, then gathers the name of every widget of
// the control classes outside the tool's pages and Qt's inner parts. Sets are compared, so order
// does not matter, a name used twice counts once, and an unnamed control adds an empty name that
// the expected set lacks.
void WindowDefaultsTest::everyControlIsNamedAsTheFormNamesIt() {
    QSet<QString> expected;
    for (const Expected& e : kControls)
        expected << e.name;
    for (const ExpectedList& e : kLists)
        expected << e.name;
    expected << "Combo9"
             << "Text1"
             << "SSTab1";
    // The sixteen lamps, Shape1 to Shape16, whose colour startUpState checks.
    for (int n = 1; n <= 16; ++n)
        expected << QStringLiteral("Shape%1").arg(n);
    // The tool's own controls on the device's pages.
    expected << "autoReconnect"
             << "analogChartPause"
             << "analogChartSave";
    for (int row = 1; row <= 4; ++row)
        expected << QStringLiteral("bridgeTry%1").arg(row);

    // The tool's own pages after the device's four carry names of their own.
    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    // True for a page from index 4 on (Scan, Batch and Registers) or for any widget inside one;
    // the device's pages 0 to 3 are still checked.
    const auto onToolPage = [tabs](const QWidget* w) {
        for (int page = 4; page < tabs->count(); ++page) {
            if (tabs->widget(page)->isAncestorOf(w) || tabs->widget(page) == w)
                return true;
        }
        return false;
    };
    QSet<QString> named;
    for (QWidget* w : driver_->window.findChildren<QWidget*>()) {
        if (onToolPage(w))
            continue;
        // Only these classes count as controls, so plain containers such as the pages' scroll
        // areas need no name.
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QGroupBox*>(w) || qobject_cast<Lamp*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTabWidget*>(w);
        // Parts that Qt makes inside a list, tab bar or scroll area are not form controls.
        const bool inner = w->objectName().startsWith(u"qt_") ||
                           qobject_cast<QComboBox*>(w->parentWidget()) ||
                           w->parentWidget() == driver_->window.statusBar() ||
                           w->inherits("QTabBar") || w->inherits("QToolButton");
        if (control && !inner)
            named << w->objectName();
    }
    QCOMPARE(named, expected);
}

// Runs on the shared window before any slot shows or resizes it, so these are the states at start.
void WindowDefaultsTest::startUpState() {
    auto& ui = driver_->window.controls();
    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // The device's four pages first; the tool's own pages follow them.
    QCOMPARE(captions,
             (QStringList{"COM", "Tarvex", "Modbus LoRaWan", "I/O", "Scan", "Batch", "Registers"}));
    QCOMPARE(tabs->currentIndex(), 0);

    QVERIFY(!driver_->portOpen());
    QCOMPARE(driver_->text(QStringLiteral("Text1")), QString());
    QVERIFY(driver_->get<QPlainTextEdit>(QStringLiteral("Text1"))->isReadOnly());
    // Intervals are in milliseconds; all three timers exist and none is running at start.
    const std::pair<const char*, int> timers[] = {
        {"Timer1", 1000}, {"Timer2", 2000}, {"Timer3", 1000}};
    for (const auto& [name, interval] : timers) {
        auto* timer = driver_->window.findChild<QTimer*>(QString::fromLatin1(name));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), interval);
        QVERIFY(!timer->isActive());
    }
    // Every lamp starts with fill colour 0.
    for (int n = 1; n <= 16; ++n)
        QCOMPARE(driver_->get<Lamp>(QStringLiteral("Shape%1").arg(n))->fillColor(), 0);

    // All seven boxes are tristate; Check1, Check3, Check4 and Check5 start checked and the rest
    // unchecked.
    const std::pair<const char*, Qt::CheckState> checks[] = {
        {"Check1", Qt::Checked},  {"Check2", Qt::Unchecked}, {"Check3", Qt::Checked},
        {"Check4", Qt::Checked},  {"Check5", Qt::Checked},   {"Check6", Qt::Unchecked},
        {"Check7", Qt::Unchecked}};
    for (const auto& [name, state] : checks) {
        auto* check = driver_->get<QCheckBox>(QString::fromLatin1(name));
        QCOMPARE(check->checkState(), state);
        QVERIFY(check->isTristate());
    }
    // The port box is editable so that a path can be typed in, unlike every list in kLists.
    QVERIFY(driver_->get<QComboBox>(QStringLiteral("Combo9"))->isEditable());
    QVERIFY(ui.MSComm1);
}

// Port numbers become captions and item data: entry 7 turns into "COM7" with data 7 and its path
// as the tooltip, and the first port is selected.
void WindowDefaultsTest::portListNamesThePortsFound() {
    // Any openable device serves as a port here.
    ComEnvironment ports({{1, QStringLiteral("/dev/null")},
                          {4, QStringLiteral("/dev/null")},
                          {7, QStringLiteral("/dev/zero")}});
    // A window of its own, since the shared one was built over a different environment.
    WindowDriver driver;
    auto* list = driver.get<QComboBox>(QStringLiteral("Combo9"));
    QStringList items;
    QList<int> codes;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
        codes << list->itemData(i).toInt();
    }
    QCOMPARE(items, (QStringList{"COM1", "COM4", "COM7"}));
    QCOMPARE(codes, (QList<int>{1, 4, 7}));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(list->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("/dev/zero"));
}

// With no openable port the list is empty, and QComboBox reports -1 as its current index.
void WindowDefaultsTest::noPortFoundLeavesTheListEmpty() {
    auto* list = driver_->get<QComboBox>(QStringLiteral("Combo9"));
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentIndex(), -1);
}

// Shows the window at its minimum size, then on each page checks that every visible, named widget
// whose width can vary is at least as large as its own minimum size hint.
void WindowDefaultsTest::nothingIsClippedAtTheMinimumSize() {
    MainWindow& window = driver_->window;
    window.show();
    window.resize(window.minimumSizeHint());
    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // Lets the page switch and the layout take effect before sizes are read.
        QCoreApplication::processEvents();
        for (QWidget* w : tabs->widget(page)->findChildren<QWidget*>()) {
            const bool fixed = w->minimumWidth() == w->maximumWidth(); // clipped on purpose
            const bool qtsOwn = w->objectName().startsWith(u"qt_");    // a part Qt makes inside
            if (!w->isVisible() || fixed || w->objectName().isEmpty() || qtsOwn)
                continue;
            const QSize needed = w->minimumSizeHint();
            QVERIFY2(w->width() >= needed.width() && w->height() >= needed.height(),
                     qPrintable(QStringLiteral("%1 is %2x%3, needs %4x%5")
                                    .arg(w->objectName())
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
    }
    // Restores the first page and hides the window so the next slot starts from the same state.
    tabs->setCurrentIndex(0);
    window.hide();
}

void WindowDefaultsTest::pagesRenderToPictures() {
    // Pictures go to the folder named by TARVEX_PICTURES, or to the temporary folder when it is
    // unset; mkpath creates the folder when it is missing.
    const QString folder = qEnvironmentVariable("TARVEX_PICTURES", QDir::tempPath());
    QVERIFY(QDir().mkpath(folder));
    MainWindow& window = driver_->window;
    window.resize(window.sizeHint());
    window.show();
    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    const char* files[] = {"com.png",  "tarvex.png", "modbus-lorawan.png", "io.png",
                           "scan.png", "batch.png",  "registers.png"};
    // One file name per page, so adding a page needs a name here.
    QCOMPARE(qsizetype(tabs->count()), qsizetype(std::size(files)));
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // grab() renders the window as it is shown, the current page included.
        const QImage picture = window.grab().toImage();
        QVERIFY(picture.save(folder + u'/' + QString::fromLatin1(files[page])));

        // A blank page is one colour; a drawn one has text, frames and fields in many shades.
        QSet<QRgb> colours;
        // Every second pixel in each direction is sampled, a quarter of the picture; more than 20
        // distinct colours counts as drawn.
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2)
                colours.insert(picture.pixel(x, y));
        }
        QVERIFY2(colours.size() > 20, qPrintable(QStringLiteral("page %1 looks blank").arg(page)));
    }
    tabs->setCurrentIndex(0);
    window.hide();
}

QTEST_MAIN(WindowDefaultsTest)
#include "tst_window_defaults.moc"
