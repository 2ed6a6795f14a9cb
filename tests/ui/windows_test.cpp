// The side windows and the consoles as a student meets them, offscreen: closing sticks,
// consoles stay on the screen and read in columns, the score table keeps its rows, the
// dialogs start empty and speak Chinese, the toolbar has pictures.
#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QtTest>
#include <climits>
#include <cstdlib>
#include <functional>

#include "lab/lab.h"
#include "model/naming.h"
#include "qtkit/fonts.h"
#include "qtkit/translation.h"
#include "running_program.h"
#include "ui/console_window.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/qt_shell.h"
#include "workspace/canvas.h"

using namespace parlek;

namespace {

// Runs `check` on the first modal dialog that opens, then lets it go with `finish`.
void onNextDialog(const std::function<void(QWidget*)>& check) {
    // The timer has no parent and polls every 20 ms. The function returns at once, so it must be
    // called before the action that opens the dialog, and the check then runs inside that dialog's
    // own event loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A modal widget that is not yet visible is skipped, and polling continues until one is
        // shown.
        if (dialog == nullptr || !dialog->isVisible()) return;
        // The timer is stopped before check runs, so check runs once even if it processes events;
        // deleteLater frees the timer after this slot returns.
        timer->stop();
        timer->deleteLater();
        // check has to end the dialog, for example with reject, or the call that opened it never
        // returns.
        check(dialog);
    });
    timer->start();
}

// Row `row` of a pane in the coordinates of the window that holds it: the top of the
// row, and where its text stands (the baseline), which a face's leading may move by a
// pixel or two inside the row.
struct Row {
    // Window y of the top of the row's block.
    int top;
    // Window y where the first line's text sits: the block top plus that line's offset and ascent.
    int baseline;
};
// Only the block's first line is measured, so the later lines of a wrapped row play no part.
// Subtracting the scroll value turns document y into viewport y, and mapTo turns that into window
// y, so rows of different panes in one window can be compared directly. For example, a block at
// 120 with the bar at 100 lands 20 pixels down the viewport.
Row rowAt(QTextEdit* pane, int row) {
    const QTextBlock block = pane->document()->findBlockByNumber(row);
    const QTextLine line = block.layout()->lineAt(0);
    const qreal top = block.layout()->position().y();
    const qreal baseline = top + line.y() + line.ascent();
    auto inWindow = [pane](qreal y) {
        const QPoint inView(0, qRound(y) - pane->verticalScrollBar()->value());
        return pane->viewport()->mapTo(pane->window(), inView).y();
    };
    return {inWindow(top), inWindow(baseline)};
}

int rowTop(QTextEdit* pane, int row) {
    return rowAt(pane, row).top;
}

// frameGeometry includes the title bar and borders, so the whole window with its decorations must
// lie inside the screen's available area.
bool insideScreen(const QWidget* w) {
    const QRect screen = w->screen()->availableGeometry();
    return screen.contains(w->frameGeometry());
}

}  // namespace

class WindowsTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private slots:
    // Runs once before all the tests and installs the translation for an English locale;
    // qtDialogsSpeakChinese expects Chinese button texts even after this.
    void initTestCase() { QVERIFY(installQtTranslation(*qApp, QLocale(QLocale::English))); }

    void init() {
        startProgram();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    void cleanup() { stopProgram(); }

    void scoreWindowStaysClosed() {
        HelpWindow* help = main_->help();
        // Closed by the close box, by Esc, and in between reopened by the next self-test.
        const std::function<void()> closers[] = {
            [help] { help->close(); },
            [help] { QTest::keyClick(help->exercisePane(), Qt::Key_Escape); },
        };
        for (const auto& closeIt : closers) {
            // Action aa1 runs a self-test, which must show the help window and set the lab's
            // scoreWindow flag.
            main_->action(QStringLiteral("aa1"))->trigger();
            QVERIFY(help->isVisible());
            QVERIFY(lab_->scoreWindow.visible);
            closeIt();
            QVERIFY(!help->isVisible());
            // Both the widget and the lab's flag must go down; the wait and refresh below then
            // check that nothing reopens the window from the lab's state.
            QVERIFY(!lab_->scoreWindow.visible);
            // The clock ticks and every event redraws; the window stays closed.
            QTest::qWait(1300);
            main_->refresh();
            QVERIFY(!help->isVisible());
        }
        // One window for the run: reopening shows the same one.
        main_->action(QStringLiteral("aa1"))->trigger();
        QVERIFY(help->isVisible());
        // help() must return the same window pointer both before and after the window has been
        // closed.
        QCOMPARE(main_->help(), help);
    }

    void usageNotesAfterASelfTest() {
        main_->action(QStringLiteral("aa1"))->trigger();
        QVERIFY(main_->help()->scorePane()->isVisible());
        // Action N17 shows the notes in the same help window that the self-test used. After the
        // wait and a refresh, the notes must still be up and the exercise pane of the score layout
        // must not come back.
        main_->action(QStringLiteral("N17"))->trigger();
        QTest::qWait(1300);
        main_->refresh();
        QVERIFY(main_->help()->isVisible());
        QVERIFY(main_->help()->notes()->isVisible());
        QVERIFY(!main_->help()->exercisePane()->isVisible());
        QVERIFY(main_->help()->notes()->toPlainText().startsWith(QString::fromUtf8("使用说明：")));
        // Closing the notes leaves the next self-test free to show its scores.
        main_->help()->close();
        main_->action(QStringLiteral("aa1"))->trigger();
        QVERIFY(main_->help()->scorePane()->isVisible());
    }

    void sideWindowsFollowTheirCloseBoxes() {
        // An exercise file with one ping line is written into the lab's directory before the
        // windows are opened.
        QFile exercise(dir_->filePath(QStringLiteral("sim.txt")));
        QVERIFY(exercise.open(QIODevice::WriteOnly));
        exercise.write("ping PCA->PCB;5\n");
        exercise.close();
        TextWindow* summary = main_->window(QStringLiteral("TForm2"));
        TextWindow* work = main_->window(QStringLiteral("TForm3"));
        // Each case pairs an action, the window that action shows, and a reading of the lab flag
        // that must follow the window's visibility.
        struct Case {
            const char* action;
            QWidget* window;
            std::function<bool()> marked;
        };
        const Case cases[] = {
            {"N12", summary, [this] { return lab_->canvas.summaryVisible; }},
            {"N14", work, [this] { return lab_->classroom.exercise.visible; }},
        };
        for (const Case& c : cases) {
            // Each window is closed twice: once with close() and once with Esc.
            for (const bool byEsc : {false, true}) {
                main_->action(QString::fromUtf8(c.action))->trigger();
                QVERIFY2(c.window->isVisible(), c.action);
                QVERIFY(c.marked());
                if (byEsc) {
                    // Key presses go to the focus widget, so Esc is sent there when a child has
                    // focus and to the window otherwise.
                    QTest::keyClick(c.window->focusWidget() ? c.window->focusWidget() : c.window,
                                    Qt::Key_Escape);
                } else {
                    c.window->close();
                }
                QVERIFY2(!c.window->isVisible(), c.action);
                QVERIFY2(!c.marked(), c.action);
                // After the wait and a refresh, the lab's state must not bring the window back.
                QTest::qWait(1100);
                main_->refresh();
                QVERIFY2(!c.window->isVisible(), c.action);
            }
        }
    }

    void reportPreviewFollowsItsWindow() {
        // A student file with a section and a sum=85 line is written into the lab's directory
        // before the report is opened.
        QFile student(dir_->filePath(QString::fromUtf8("张三.txt")));
        QVERIFY(student.open(QIODevice::WriteOnly));
        student.write("[成绩]\nsum=85\n");
        student.close();
        for (const bool byEsc : {false, true}) {
            main_->action(QStringLiteral("N42"))->trigger();
            QPrintPreviewDialog* preview = main_->reportPreview();
            QVERIFY(preview != nullptr);
            QVERIFY(preview->isVisible());
            QVERIFY(lab_->classroom.report.visible);
            // The pages are painted while the preview is open, from a printer that lives on.
            QApplication::processEvents();
            QVERIFY(!preview->grab().isNull());
            // Redraws do not open a second preview.
            main_->refresh();
            QCOMPARE(main_->reportPreview(), preview);
            if (byEsc) {
                QTest::keyClick(preview, Qt::Key_Escape);
            } else {
                preview->close();
            }
            // The preview pointer may clear only once the close has gone through the event loop,
            // so this polls.
            QTRY_VERIFY(main_->reportPreview() == nullptr);
            QVERIFY(!lab_->classroom.report.visible);
            main_->refresh();
            QVERIFY(main_->reportPreview() == nullptr);
        }
    }

    void consoleWidensButStaysOnScreen() {
        main_->action(QStringLiteral("N8"))->trigger();
        lab_->openDevice("ROA");
        ConsoleForm* router = main_->console(ConsoleKind::Router);
        QTRY_VERIFY(router->isVisible());
        // Placing the console at x = 300 leaves room for it to move left as it widens.
        router->move(300, 100);
        const int x = router->frameGeometry().x();
        const int width = router->width();
        // 45 characters after the prompt, then 15 more: each widens by 8 and moves 6 left.
        QTest::keyClicks(router->memo(), QString(60, QLatin1Char('a')));
        // Sixty keys minus the first 45 leave 15 widening steps: the width grows by 120 and the
        // left edge moves 90 pixels left.
        QCOMPARE(router->width(), width + 15 * 8);
        QCOMPARE(router->frameGeometry().x(), x - 15 * 6);
        // A 200-character line would give 1,690 pixels at x = -240: the screen bounds it.
        QTest::keyClicks(router->memo(), QString(140, QLatin1Char('b')));
        // On failure, the message gives the console's frame position and its size.
        QVERIFY2(insideScreen(router), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(router->frameGeometry().x())
                                                      .arg(router->frameGeometry().y())
                                                      .arg(router->width())
                                                      .arg(router->height())));
        // The frame is exactly as wide as the available area, so growth stopped at the screen's
        // edge.
        QCOMPARE(router->frameGeometry().width(), router->screen()->availableGeometry().width());
        // Past the screen's width the line wraps, so all of it stays readable.
        const QTextBlock last = router->memo()->document()->lastBlock();
        QVERIFY(last.text().endsWith(QString(140, QLatin1Char('b'))));
        // More than one layout line in the last block shows that the long line wrapped instead of
        // being cut off.
        QVERIFY(last.layout()->lineCount() > 1);

        main_->action(QStringLiteral("PC1"))->trigger();
        lab_->openDevice("PCA");
        ConsoleForm* host = main_->console(ConsoleKind::Host);
        QTRY_VERIFY(host->isVisible());
        // A 1505-character line on the host console must keep the window on screen and lose none
        // of the characters.
        QTest::keyClicks(host->memo(), QString(1505, QLatin1Char('x')));
        QVERIFY(insideScreen(host));
        QVERIFY(host->memo()->toPlainText().endsWith(QString(1505, QLatin1Char('x'))));
    }

    void consolesReadInColumns() {
        for (const ConsoleKind kind :
             {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
            QWidget* memo = main_->console(kind)->memo();
            // QFontInfo reports the face actually resolved rather than the one requested, so this
            // shows that the named face is chosen.
            const QFontInfo info(memo->font());
            QCOMPARE(info.family(), QStringLiteral("WenQuanYi Zen Hei Mono"));
            const QFontMetrics fm(memo->font());
            // Equal advances for a narrow and a wide letter show that the font is fixed-pitch.
            QCOMPARE(fm.horizontalAdvance(QLatin1Char('i')),
                     fm.horizontalAdvance(QLatin1Char('M')));
            // A Chinese character takes exactly two columns.
            QCOMPARE(fm.horizontalAdvance(QString::fromUtf8("中")),
                     2 * fm.horizontalAdvance(QLatin1Char('M')));
        }
        // Colours as the consoles always had them.
        const QPalette router = main_->console(ConsoleKind::Router)->memo()->palette();
        // The router console has a light green base; the host console has white text on black.
        QCOMPARE(router.color(QPalette::Base), QColor(0xCC, 0xFF, 0xCC));
        const QPalette host = main_->console(ConsoleKind::Host)->memo()->palette();
        QCOMPARE(host.color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(host.color(QPalette::Text), QColor(Qt::white));
    }

    void routerPingRepliesFitTheDefaultWidth() {
        main_->action(QStringLiteral("N8"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
        Store& store = lab_->store();
        // The router port and the host are linked and given addresses in the same /24 network, and
        // the port is set to up, so the ping can be answered.
        createLink(store, "ROAf0", "PCA");
        store.write("ROA", "ROAf0 ip", "192.168.100.254 255.255.255.0");
        store.write("ROA", "f0-shutdown", "up");
        store.write("PCA", "PCA ip", "192.168.100.253 255.255.255.0");
        lab_->openDevice("ROA");
        ConsoleForm* router = main_->console(ConsoleKind::Router);
        QTRY_VERIFY(router->isVisible());
        // The default width is 450, and it must still be 450 after the replies arrive.
        QCOMPARE(router->width(), 450);
        for (const char* line : {"system", "ping 192.168.100.253"}) {
            QTest::keyClicks(router->memo(), QString::fromUtf8(line));
            QTest::keyClick(router->memo(), Qt::Key_Return);
            // Waiting until the router's line timer stops means each line's output is finished
            // before the next line is typed.
            QTRY_VERIFY(!shell_->running(TimerId::RouterLine));
        }
        QTRY_VERIFY2(router->memo()->toPlainText().contains(QStringLiteral("round-trip")),
                     qPrintable(router->memo()->toPlainText()));
        QCOMPARE(router->width(), 450);
        int replies = 0;
        // Each reply line must fit on a single layout line at the default width, and exactly five
        // replies are expected.
        for (QTextBlock b = router->memo()->document()->begin(); b.isValid(); b = b.next()) {
            if (!b.text().startsWith(QStringLiteral("Reply from"))) continue;
            ++replies;
            QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
        }
        QCOMPARE(replies, 5);
    }

    void reasonsStayOnTheRowsOfTheirRules() {
        main_->action(QStringLiteral("aa1"))->trigger();
        HelpWindow* help = main_->help();
        QVERIFY(help->reasonPane()->isVisible());
        const int rows = help->scorePane()->document()->blockCount();
        // The table must be long enough, with more than 30 rows, to need scrolling.
        QVERIFY(rows > 30);
        // The faces differ in family and size, from 9 to 22, and the row alignment must hold for
        // each one.
        const QFont faces[] = {fixedFont(13), QFont(QStringLiteral("DejaVu Sans"), 14),
                               QFont(QStringLiteral("WenQuanYi Micro Hei"), 9), fixedFont(22)};
        for (const QFont& face : faces) {
            help->setPaneFont(face);
            // Processing events lets the panes lay themselves out again in the new face before any
            // row is measured.
            QApplication::processEvents();
            int reasons = 0;
            for (int row = 0; row < rows; ++row) {
                const Row score = rowAt(help->scorePane(), row);
                // The next row's top bounds this row's baseline; for the last row, INT_MAX removes
                // the bound.
                const int next = row + 1 < rows ? rowTop(help->scorePane(), row + 1) : INT_MAX;
                for (QTextEdit* pane : {help->exercisePane(), help->reasonPane()}) {
                    const Row other = rowAt(pane, row);
                    // Row tops must match exactly, while baselines may differ by up to 2 pixels
                    // because of a face's leading.
                    QCOMPARE(other.top, score.top);
                    QVERIFY(std::abs(other.baseline - score.baseline) <= 2);
                    QVERIFY(other.baseline > other.top && other.baseline < next);
                }
                if (!help->reasonPane()->document()->findBlockByNumber(row).text().isEmpty())
                    ++reasons;
            }
            // More than ten non-empty reason rows keep the check from passing on an empty pane.
            QVERIFY(reasons > 10);
            // At the bottom of the table the three panes still scroll as one.
            help->scorePane()->verticalScrollBar()->setValue(
                help->scorePane()->verticalScrollBar()->maximum());
            QApplication::processEvents();
            const int bottom = help->scorePane()->verticalScrollBar()->value();
            QVERIFY(bottom > 0);
            QCOMPARE(help->exercisePane()->verticalScrollBar()->value(), bottom);
            QCOMPARE(help->reasonPane()->verticalScrollBar()->value(), bottom);
            // rows - 2 is the row just above the sum line, which is the last row that can hold a
            // reason.
            const int lastReason = rows - 2;  // the row above "sum:="
            QCOMPARE(rowTop(help->reasonPane(), lastReason), rowTop(help->scorePane(), lastReason));
            QCOMPARE(rowTop(help->exercisePane(), lastReason),
                     rowTop(help->scorePane(), lastReason));
            help->scorePane()->verticalScrollBar()->setValue(0);
        }
    }

    void openDialogStartsWithoutAName() {
        // With answerFile cleared, the test expects a real modal QFileDialog to appear when N3 is
        // triggered.
        shell_->answerFile = nullptr;
        // The name starts non-empty, so if the check never ran the comparison with an empty string
        // fails.
        QString name = QStringLiteral("not looked at");
        QString directory;
        QStringList filters;
        onNextDialog([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog != nullptr);
            // fileNameEdit is the object name of the file name field in Qt's own widget dialog.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit != nullptr);
            name = edit->text();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->reject();
        });
        main_->action(QStringLiteral("N3"))->trigger();
        QCOMPARE(name, QString());
        QCOMPARE(directory, QDir(dir_->path()).absolutePath());
        QCOMPARE(filters.size(), 2);
        QVERIFY(filters.at(0).contains(QStringLiteral("*.lab")));
        QVERIFY(filters.at(1).endsWith(QStringLiteral("(*)")));
        // Opening and cancelling the dialog must not raise any message box.
        QVERIFY(messages_.empty());
    }

    void qtDialogsSpeakChinese() {
        // English, German and mainland Chinese locales all map to the simplified file, while
        // Taiwan and Hong Kong map to the traditional one.
        const std::pair<QLocale, const char*> cases[] = {
            {QLocale(QLocale::English, QLocale::UnitedStates), "qtbase_zh_CN"},
            {QLocale(QLocale::Chinese, QLocale::China), "qtbase_zh_CN"},
            {QLocale(QLocale::Chinese, QLocale::Taiwan), "qtbase_zh_TW"},
            {QLocale(QLocale::Chinese, QLocale::HongKong), "qtbase_zh_TW"},
            {QLocale(QLocale::German, QLocale::Germany), "qtbase_zh_CN"},
        };
        for (const auto& [locale, name] : cases)
            QCOMPARE(qtTranslationName(locale), QString::fromUtf8(name));
        // The default locale must be Chinese here, even though initTestCase passed English.
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Parlek"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
        QFileDialog files(main_.get());
        // The non-native dialog is Qt's own widget, which holds the QDialogButtonBox searched for
        // below.
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* buttons = files.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    }

    void toolbarButtonsHavePicturesAndCaptions() {
        auto* bar = main_->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->height(), 28);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // Seventeen toolbar actions, listed by their object names.
        const char* buttons[] = {"SpeedButton1",  "SpeedButton2",  "SpeedButton3",  "SpeedButton4",
                                 "SpeedButton5",  "SpeedButton6",  "SpeedButton7",  "SpeedButton18",
                                 "SpeedButton17", "SpeedButton8",  "SpeedButton9",  "SpeedButton10",
                                 "SpeedButton11", "SpeedButton12", "SpeedButton14", "SpeedButton15",
                                 "SpeedButton16"};
        QSet<QRgb> looks;
        for (const char* name : buttons) {
            QAction* a = main_->action(QString::fromUtf8(name));
            QVERIFY2(a != nullptr, name);
            QVERIFY2(!a->text().isEmpty(), name);
            QVERIFY2(!a->toolTip().isEmpty(), name);
            QVERIFY2(!a->icon().isNull(), name);
            const QImage picture = a->icon().pixmap(16, 16).toImage();
            int inked = 0;
            quint64 sum = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb c = picture.pixel(x, y);
                    // A pixel with alpha above 128 counts as ink, and its ARGB value is added to
                    // the sum.
                    if (qAlpha(c) > 128) {
                        ++inked;
                        sum += c;
                    }
                }
            }
            QVERIFY2(inked > 30, name);
            // The fingerprint is the sum XORed with the ink count and cut to 32 bits. Two
            // identical icons give the same fingerprint, so the set would hold 16 entries instead
            // of 17 and fail the size check.
            looks.insert(static_cast<QRgb>(sum ^ static_cast<quint64>(inked)));
            // Every button is on the bar at the program's width, none in an overflow menu.
            QWidget* button = bar->widgetForAction(a);
            // On failure, the message shows how wide the bar is and how wide it wants to be.
            QVERIFY2(button != nullptr && button->isVisible(),
                     qPrintable(QStringLiteral("%1: bar %2 wide, wants %3")
                                    .arg(QString::fromUtf8(name))
                                    .arg(bar->width())
                                    .arg(bar->sizeHint().width())));
            // The button's rectangle must lie wholly inside the bar.
            QVERIFY2(bar->rect().contains(button->geometry()), name);
        }
        QCOMPARE(looks.size(), static_cast<qsizetype>(std::size(buttons)));
        QCOMPARE(main_->action(QStringLiteral("SpeedButton4"))->toolTip(),
                 QString::fromUtf8("添加一个路由器"));
    }

    void statusBarHasANoteBesideTheNotice() {
        QLabel* notice = main_->statusNotice();
        QLabel* note = main_->statusNote();
        QVERIFY(notice != nullptr && note != nullptr && notice != note);
        QCOMPARE(note->parentWidget(), notice->parentWidget());
        QVERIFY(main_->statusBar()->isAncestorOf(note));
        QVERIFY(note->isVisible());
        // The note is a separate label with the same parent as the notice, and its left edge
        // starts at or past the notice's right edge.
        QVERIFY(note->geometry().left() >= notice->geometry().right());
    }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
