// The reference windows inside the real main window, offscreen.
#include "ui/reference_windows.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "classroom/self_test.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "reference/command_reference.h"
#include "reference/experiments.h"
#include "reference/texts.h"
#include "running_program.h"
#include "ui/main_window.h"
#include "ui/qt_shell.h"

using namespace parlek;
using parlek::test::isRed;

namespace {

// Counts the items on the third level of a tree whose top-level groups hold views and whose views
// hold the leaves. With visibleOnly set, it checks only each leaf's own hidden flag and ignores
// the flags of its group and view. For example, 3 groups with 2 views of 4 leaves each give 24.
int leaves(QTreeWidget* tree, bool visibleOnly) {
    int n = 0;
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        for (int v = 0; v < tree->topLevelItem(c)->childCount(); ++v) {
            QTreeWidgetItem* view = tree->topLevelItem(c)->child(v);
            for (int e = 0; e < view->childCount(); ++e) {
                // The bool adds 1 when every leaf is wanted or when this leaf is not hidden, and 0
                // otherwise.
                n += !visibleOnly || !view->child(e)->isHidden();
            }
        }
    }
    return n;
}

}  // namespace

// Every slot runs against a fresh program: init builds it before each test function and cleanup
// tears it down after, so the tests share no windows, lab or recorded messages.
class ReferenceWindowsTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private slots:
    void init() {
        startProgram();
        // No window or action is used until the main window has been exposed on the offscreen
        // platform.
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    }

    // stopProgram releases the main window first and the temporary directory last, the reverse of
    // the order in which startProgram built them.
    void cleanup() { stopProgram(); }

    void commandReferenceTree() {
        // qobject_cast gives null when the window is missing or is of another class, and the
        // QVERIFY stops the test before that null is used.
        auto* w = qobject_cast<CommandReferenceWindow*>(main_->window(QStringLiteral("TForm21")));
        QVERIFY(w != nullptr);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("命令参考"));
        // The window exists before the action is triggered; triggering N19 is what must show it.
        main_->action(QStringLiteral("N19"))->trigger();
        QVERIFY(w->isVisible());
        QTreeWidget* tree = w->tree();
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(1)->text(0), QString::fromUtf8("交换机"));
        // Counting hidden leaves as well ties the tree to the data: there is exactly one leaf per
        // commandReference() entry.
        QCOMPARE(leaves(tree, false), static_cast<int>(commandReference().size()));
        // The search keeps only matching commands and the groups that hold them.
        w->search()->setText(QStringLiteral("vtp"));
        // The count is read straight after setText with no wait, so the filter must apply on the
        // text change itself.
        const int shown = leaves(tree, true);
        // The bounds pin the match loosely: at least one command, fewer than ten.
        QVERIFY(shown > 0 && shown < 10);
        QVERIFY(tree->topLevelItem(0)->isHidden());
        QVERIFY(!tree->topLevelItem(1)->isHidden());
        w->search()->clear();
        // Clearing the search must unhide every leaf that the filter hid.
        QCOMPARE(leaves(tree, true), static_cast<int>(commandReference().size()));
    }

    void experimentTabsDrawTheirLabs() {
        auto* w = qobject_cast<ExperimentsWindow*>(main_->window(QStringLiteral("TForm22")));
        QVERIFY(w != nullptr);
        main_->action(QStringLiteral("N11"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // There is one tab per experiments() entry, in the same order, because the loop below
        // pairs tab i with entry i.
        QCOMPARE(w->tabs()->count(), static_cast<int>(experiments().size()));
        for (int i = 0; i < w->tabs()->count(); ++i) {
            QCOMPARE(w->tabs()->tabText(i),
                     QString::fromUtf8(experiments()[i].name.data(), experiments()[i].name.size()));
            // The diagram's canvas must hold a value for each experiment, and the failure message
            // names the experiment's directory.
            QVERIFY2(w->diagram(i)->canvas().has_value(), experiments()[i].directory.data());
            QVERIFY(w->instructions(i)->toPlainText().contains(QString::fromUtf8("实验目的")));
            // Each tab's picture beside the build, for a look by eye.
            w->tabs()->setCurrentIndex(i);
            // The short wait lets the new tab lay out and paint before its scroll bar is read and
            // the window is grabbed.
            QTest::qWait(10);
            QCOMPARE(w->instructions(i)->verticalScrollBar()->value(), 0);
            // PARLEK_BUILD_DIR is pasted as a literal in front of the path, and the result of save
            // is not checked, so a failed write does not fail the test.
            w->grab().save(QStringLiteral(PARLEK_BUILD_DIR "/experiment_") +
                           QString::fromUtf8(experiments()[i].directory.data(),
                                             experiments()[i].directory.size()) +
                           QStringLiteral(".png"));
        }
        // The first diagram, as painted: link lines in red on the light background.
        w->tabs()->setCurrentIndex(0);
        QTest::qWait(20);
        const QImage image = w->diagram(0)->grab().toImage();
        image.save(QStringLiteral(PARLEK_BUILD_DIR "/experiment_diagram.png"));
        // A pixel counts as red when isRed accepts it: red above 200, with green and blue both
        // below 60.
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) red += isRed(image.pixel(x, y));
        }
        QVERIFY(red > 40);

        // Double-click: the whole text alone, and back.
        QWidget* viewport = w->instructions(0)->viewport();
        // The click goes to the viewport because a text edit receives its mouse events through
        // that widget.
        QTest::mouseDClick(viewport, Qt::LeftButton);
        QVERIFY(w->fullText(0));
        QVERIFY(!w->diagram(0)->isVisible());
        // A second double-click must undo the first and give the diagram its share of the page
        // again.
        QTest::mouseDClick(viewport, Qt::LeftButton);
        QVERIFY(!w->fullText(0));
    }

    void loadStartLabAndScoreIt() {
        auto* w = qobject_cast<ExperimentsWindow*>(main_->window(QStringLiteral("TForm22")));
        main_->action(QStringLiteral("N11"))->trigger();
        w->tabs()->setCurrentIndex(1);
        QWidget* page = w->tabs()->widget(1);
        // Every message box passes through the shell's answer hook, which records its text, so a
        // single recorded message means nothing was asked beyond the confirmation.
        page->findChild<QPushButton*>(QStringLiteral("loadStart"))->click();
        QCOMPARE(messages_.size(), std::size_t{1});  // the confirmation only
        QVERIFY(lab_->canvas.visible("SWB"));
        // The loaded lab carries device data as well as pictures: the store entry of SWB for port
        // f8 names SWAf8.
        QCOMPARE(lab_->store().read("SWB", "SWBf8 to"), std::string("SWAf8"));
        // The canvas lines may appear only after events are processed, so this polls until the
        // timeout instead of checking once.
        QTRY_VERIFY(!lab_->canvas.lines.empty());

        page->findChild<QPushButton*>(QStringLiteral("score"))->click();
        QVERIFY(lab_->scoreWindow.visible);
        QVERIFY(main_->help()->scorePane()->isVisible());
        QVERIFY(main_->help()->exercisePane()->toPlainText().contains(QString::fromUtf8("Trunk")));
        // The last line of the score pane holds the total, and this starting lab must score
        // exactly 40.
        QCOMPARE(main_->help()->scorePane()->toPlainText().split(QLatin1Char('\n')).last(),
                 QStringLiteral("sum:=40"));
    }

    void tabbedTexts() {
        // Each window name is paired with the pages it must show as tabs, so one loop checks both
        // windows.
        const std::pair<const char*, std::span<const TextPage>> windows[] = {
            {"TForm8", usageNotePages()}, {"TForm9", theoryPages()}};
        for (const auto& [name, pages] : windows) {
            auto* w = qobject_cast<TabbedTextWindow*>(main_->window(QString::fromUtf8(name)));
            QVERIFY2(w != nullptr, name);
            QCOMPARE(w->tabs()->count(), static_cast<int>(pages.size()));
            for (int i = 0; i < w->tabs()->count(); ++i) {
                QCOMPARE(w->tabs()->tabText(i),
                         QString::fromUtf8(pages[i].title.data(), pages[i].title.size()));
            }
        }
        main_->action(QStringLiteral("N43"))->trigger();
        QVERIFY(main_->window(QStringLiteral("TForm9"))->isVisible());
        QCOMPARE(main_->window(QStringLiteral("TForm9"))->windowTitle(),
                 QString::fromUtf8("Form9      理论学习"));
        main_->action(QStringLiteral("N41"))->trigger();
        QVERIFY(main_->window(QStringLiteral("TForm8"))->isVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot, and the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ReferenceWindowsTest)
#include "reference_windows_test.moc"
