/*
 * Checks how the shown main window lays out at its default and minimum sizes. Both sizes must fit
 * a laptop screen, and the splitter "pagesAndLog" between the tab pages and the log must follow
 * the border exactly as dragged. Only the I/O page may scroll, long status messages must stay
 * whole, the log must show only whole lines, the port box must show an address without scrolling,
 * and every scan format must be in view. One window is built and shown in initTestCase and shared;
 * most slots first resize it to a size hint, since the slot before may have left it at another
 * size.
 */
#include "window/pages/scan/scan_page.h"
#include "window/pages/widgets/whole_lines_log.h"
#include "window_driver.h"

#include <QAbstractTextDocumentLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <cmath>

namespace {

// A 1366x768 laptop screen less a taskbar, and the title bar the window manager adds.
constexpr int kScreenHeight = 700;
// With these numbers, the window's size hint may be at most 700 - 32 = 668 px high.
constexpr int kTitleBar = 32;

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitsALaptopScreen_data();
    void fitsALaptopScreen();
    void splitterSharesTheHeight();
    void logGrowsAtTheDefaultSize();
    void pagesShowWholeAtTheDefaultSize();
    void messageTooLongForTheBarIsKeptWhole();
    void logShowsWholeLines_data();
    void logShowsWholeLines();
    void portBoxShowsAnAddressWhole_data();
    void portBoxShowsAnAddressWhole();
    void everyScanFormatIsInView();

private:
    QSplitter* splitter() { return driver_->get<QSplitter>(QStringLiteral("pagesAndLog")); }
    // Drags the border between the pages and the log by `dy` pixels, as the user would.
    void dragBorder(int dy);

    ComEnvironment* environment_ = nullptr;
    WindowDriver* driver_ = nullptr;
};

void WindowLayoutTest::initTestCase() {
    environment_ = new ComEnvironment({{1, QStringLiteral("/dev/null")}});
    driver_ = new WindowDriver;
    driver_->window.show();
    // The slots below read geometry and scroll bar visibility, which need the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&driver_->window));
}

void WindowLayoutTest::cleanupTestCase() {
    delete driver_;
    delete environment_;
}

void WindowLayoutTest::fitsALaptopScreen_data() {
    QTest::addColumn<bool>("minimum");
    QTest::newRow("default size") << false;
    QTest::newRow("minimum size") << true;
}

void WindowLayoutTest::fitsALaptopScreen() {
    QFETCH(bool, minimum);
    MainWindow& window = driver_->window;
    // sizeHint gives the default size and minimumSizeHint the minimum.
    const QSize size = minimum ? window.minimumSizeHint() : window.sizeHint();
    QVERIFY2(
        size.height() + kTitleBar <= kScreenHeight,
        qPrintable(QStringLiteral("%1 px high with its title bar").arg(size.height() + kTitleBar)));
    QVERIFY(size.width() <= 1366);
}

void WindowLayoutTest::dragBorder(int dy) {
    // Handle 1 is the border between the splitter's widget 0 and widget 1. The press is at its
    // centre and the release at the centre moved by dy.
    QSplitterHandle* handle = splitter()->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The move is built by hand, with the left button held in both the button and buttons
    // arguments, and sent straight to the handle between press and release.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, dy)),
                     handle->mapToGlobal(QPointF(grip + QPoint(0, dy))), Qt::LeftButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, dy));
    // Lets the splitter apply its new sizes before the caller reads them.
    QCoreApplication::processEvents();
}

void WindowLayoutTest::splitterSharesTheHeight() {
    MainWindow& window = driver_->window;
    window.resize(window.sizeHint());
    QCoreApplication::processEvents();
    QCOMPARE(splitter()->widget(0), driver_->get<QWidget>(QStringLiteral("SSTab1")));
    QVERIFY(splitter()->widget(1)->isAncestorOf(driver_->get<QWidget>(QStringLiteral("Text1"))));

    // Taller, the window gives the log the height; the border then moves it to the pages.
    window.resize(window.width(), 900);
    QCoreApplication::processEvents();
    // The log's share is sizes()[1]. Dragging down by 100 takes 100 from the log, and dragging
    // back up by 40 returns 40, leaving it 60 below where it began.
    const int logBefore = splitter()->sizes()[1];
    QVERIFY(logBefore > 200);
    dragBorder(100);
    QCOMPARE(splitter()->sizes()[1], logBefore - 100);
    dragBorder(-40);
    QCOMPARE(splitter()->sizes()[1], logBefore - 60);
    window.resize(window.sizeHint());
}

void WindowLayoutTest::logGrowsAtTheDefaultSize() {
    // The pages scroll rather than hold their height, so the log takes what the border gives.
    MainWindow& window = driver_->window;
    window.resize(window.sizeHint());
    QCoreApplication::processEvents();
    const int logBefore = splitter()->sizes()[1];
    // Dragging up by 150 gives the log exactly 150 more, and dragging down again restores it.
    dragBorder(-150);
    QCOMPARE(splitter()->sizes()[1], logBefore + 150);
    dragBorder(150);
    QCOMPARE(splitter()->sizes()[1], logBefore);
}

void WindowLayoutTest::pagesShowWholeAtTheDefaultSize() {
    // Scrolling is for a log dragged taller; at the default size every page shows whole, but
    // the I/O page, whose chart below the controls is reached by scrolling.
    MainWindow& window = driver_->window;
    window.resize(window.sizeHint());
    auto* tabs = driver_->get<QTabWidget>(QStringLiteral("SSTab1"));
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // Every page must be a QScrollArea, or QVERIFY(scroll) fails before its scroll bar is
        // read.
        auto* scroll = qobject_cast<QScrollArea*>(tabs->currentWidget());
        QVERIFY(scroll);
        const bool scrolls = scroll->verticalScrollBar()->isVisible();
        QVERIFY2(scrolls == (tabs->tabText(page) == u"I/O"), qPrintable(tabs->tabText(page)));
    }
    tabs->setCurrentIndex(0);
}

void WindowLayoutTest::messageTooLongForTheBarIsKeptWhole() {
    MainWindow& window = driver_->window;
    window.resize(window.sizeHint());
    QCoreApplication::processEvents();
    QStatusBar* bar = window.statusBar();
    const QString shortOne = QStringLiteral("Traffic log saved");
    const QString longOne =
        QStringLiteral("Serial ports belong to the group dialout: run sudo usermod -aG dialout "
                       "$USER, log out and in again, then connect; ")
            .repeated(2);

    // A message that fits sets no tooltip and is not written to the log.
    bar->showMessage(shortOne);
    QVERIFY(bar->toolTip().isEmpty());
    QVERIFY(!driver_->text(QStringLiteral("Text1")).contains(shortOne));

    // Cut in the bar: whole in its tooltip and once in the log, however often it is said.
    bar->showMessage(longOne);
    bar->showMessage(longOne);
    QCOMPARE(bar->toolTip(), longOne);
    // Counted with the " note: " prefix, the message appears once although it was shown twice.
    QCOMPARE(driver_->text(QStringLiteral("Text1")).count(QStringLiteral(" note: ") + longOne), 1);

    // A message that fits again clears the tooltip.
    bar->showMessage(shortOne);
    QVERIFY(bar->toolTip().isEmpty());
}

void WindowLayoutTest::logShowsWholeLines_data() {
    QTest::addColumn<int>("windowHeight");
    // Each height becomes a row named by its number.
    for (int height : {663, 700, 717, 750, 801, 900})
        QTest::newRow(qPrintable(QString::number(height))) << height;
}

void WindowLayoutTest::logShowsWholeLines() {
    QFETCH(int, windowHeight);
    auto* log = driver_->get<WholeLinesLog>(QStringLiteral("Text1"));
    log->setPlainText(QStringLiteral("line\n").repeated(50));
    driver_->window.resize(driver_->window.width(), windowHeight);
    QCoreApplication::processEvents();
    // Height of one line, taken from the first block, since every block holds the same text.
    const qreal line = log->document()
                           ->documentLayout()
                           ->blockBoundingRect(log->document()->firstBlock())
                           .height();
    // The room for text is the viewport height less one document margin.
    const qreal text = log->viewport()->height() - log->document()->documentMargin();
    // For example, 197 px of text with 16 px lines holds 12 whole lines and leaves 5 px, which
    // fails the check below.
    const qreal wholeLines = std::floor(text / line);
    QVERIFY(wholeLines >= 3);
    // What is below the last whole line is less than a pixel: no part of a line shows there.
    QVERIFY2(text - wholeLines * line < 1.0,
             qPrintable(QStringLiteral("%1 px of text for lines of %2 px").arg(text).arg(line)));
}

void WindowLayoutTest::portBoxShowsAnAddressWhole_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("serial gateway") << "tcp://192.168.100.200:4001";
    QTest::newRow("Modbus TCP gateway") << "modbus-tcp://192.168.100.200:5020";
    QTest::newRow("device path") << "/dev/serial/by-id/usb-FTDI_A10K";
}

void WindowLayoutTest::portBoxShowsAnAddressWhole() {
    QFETCH(QString, address);
    // Each address is checked at both the default and the minimum size.
    for (bool minimum : {false, true}) {
        MainWindow& window = driver_->window;
        window.resize(minimum ? window.minimumSizeHint() : window.sizeHint());
        QCoreApplication::processEvents();
        QLineEdit* box = driver_->get<QComboBox>(QStringLiteral("Combo9"))->lineEdit();
        box->setText(address);
        // Moves the cursor to the end without selecting, so the line edit would scroll if the text
        // were wider than the box.
        box->end(false);
        box->repaint(); // the line edit scrolls its text as it paints
        // With the cursor at the end, the text's first character is still in view: no scrolling.
        const int start = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() -
                          box->fontMetrics().horizontalAdvance(address);
        QVERIFY2(
            start >= box->contentsRect().left(),
            qPrintable(QStringLiteral("%1 px cut off").arg(box->contentsRect().left() - start)));
    }
}

void WindowLayoutTest::everyScanFormatIsInView() {
    MainWindow& window = driver_->window;
    // The minimum size gives the format list its smallest room.
    window.resize(window.minimumSizeHint());
    driver_->showPage(window.scanPage());
    QCoreApplication::processEvents();
    auto* formats = driver_->get<QListWidget>(QStringLiteral("scanFormats"));
    // Twelve formats; each item's rectangle must lie wholly inside the list's viewport, so none
    // needs scrolling.
    QCOMPARE(formats->count(), 12);
    for (int i = 0; i < formats->count(); ++i) {
        const QRect item = formats->visualItemRect(formats->item(i));
        QVERIFY2(formats->viewport()->rect().contains(item), qPrintable(formats->item(i)->text()));
    }
    // Back to the first page for the slots that follow.
    driver_->get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
}

QTEST_MAIN(WindowLayoutTest)
#include "tst_window_layout.moc"
