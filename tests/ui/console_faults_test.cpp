// The console windows as a student uses them, offscreen: keys at typing speed and
// faster, a device deleted under its open console, labs loaded under open consoles,
// and the exam-start box that waits for the student.
#include <QtTest>

#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "running_program.h"
#include "ui/canvas_view.h"
#include "ui/console_window.h"
#include "ui/main_window.h"
#include "ui/qt_shell.h"
#include "workspace/canvas.h"

using namespace parlek;

namespace {

// Returns the centre of the named item's box. The name must exist, because the pointer is not
// checked.
QPoint centreOf(const Lab& lab, const char* name) {
    const Item* it = lab.canvas.item(name);
    return QPoint(it->left + it->width / 2, it->top + it->height / 2);
}

// Splits on newlines and counts only lines exactly equal to the given one. Partial matches are not
// counted: "[Quidway]\n[Quidway]display" holds one "[Quidway]".
int linesEqualTo(const QString& text, const QString& line) {
    return static_cast<int>(text.split(QLatin1Char('\n')).count(line));
}

}  // namespace

class ConsoleFaultsTest : public QObject, protected test::RunningProgram {
    Q_OBJECT

  private:
    // A double-click on the device opens its console. The form is returned without waiting for it
    // to show, so callers wait on isVisible themselves.
    ConsoleForm* openConsole(const char* device, ConsoleKind kind) {
        QTest::mouseDClick(main_->canvas(), Qt::LeftButton, {}, centreOf(*lab_, device));
        ConsoleForm* form = main_->console(kind);
        return form;
    }
    QString text(ConsoleKind kind) { return main_->console(kind)->memo()->toPlainText(); }
    // Returns the text after the last newline: the prompt plus whatever is being typed. It is
    // empty if the text ends with a newline.
    QString lastLine(ConsoleKind kind) { return text(kind).split(QLatin1Char('\n')).last(); }
    // Waits until the console has answered every line and key typed so far.
    bool settled(ConsoleKind kind) {
        // Each console kind has its own line timer. Both help timers are checked whatever the
        // kind, and the console's type-ahead buffer must also be empty.
        const TimerId line = kind == ConsoleKind::Router   ? TimerId::RouterLine
                             : kind == ConsoleKind::Switch ? TimerId::SwitchLine
                                                           : TimerId::HostLine;
        return !shell_->running(line) && !shell_->running(TimerId::RouterHelp) &&
               !shell_->running(TimerId::SwitchHelp) &&
               lab_->keys.typeAhead[consoleIndex(kind)].empty();
    }
    // Waiting until the console has settled keeps the next keys from landing while a line is still
    // being processed.
    void enter(ConsoleKind kind, const QString& line) {
        QWidget* memo = main_->console(kind)->memo();
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
        QTRY_VERIFY(settled(kind));
    }

  private slots:
    // Every slot starts from a router, a switch and a host, which later steps address as ROA, SWA
    // and PCA.
    void init() {
        startProgram();
        QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
        main_->action(QStringLiteral("N8"))->trigger();
        main_->action(QStringLiteral("N9"))->trigger();
        main_->action(QStringLiteral("PC1"))->trigger();
    }

    void cleanup() { stopProgram(); }

    void fastEntersEachGetAPrompt() {
        ConsoleForm* form = openConsole("ROA", ConsoleKind::Router);
        QTRY_VERIFY(form->isVisible());
        enter(ConsoleKind::Router, QStringLiteral("system"));
        const QString prompt = QStringLiteral("[Quidway]");
        // After "system", exactly one line holds the system-view prompt. This is the base that the
        // count below adds to.
        QCOMPARE(linesEqualTo(text(ConsoleKind::Router), prompt), 1);
        // Forty Enters 5 ms apart; the line timer takes 20 ms.
        for (int i = 0; i < 40; ++i) {
            // keyPress waits 5 ms before each press, so the Enters arrive faster than the line
            // timer handles them.
            QTest::keyPress(form->memo(), Qt::Key_Return, {}, 5);
            QTest::keyRelease(form->memo(), Qt::Key_Return);
        }
        QTRY_VERIFY(settled(ConsoleKind::Router));
        // One prompt from "system" plus one for each of the 40 Enters gives 41. The last line must
        // also be a bare prompt.
        QCOMPARE(linesEqualTo(text(ConsoleKind::Router), prompt), 41);
        QCOMPARE(lastLine(ConsoleKind::Router), prompt);
    }

    void helpThenBackspaceKeepsThePrompt() {
        ConsoleForm* form = openConsole("SWA", ConsoleKind::Switch);
        QTRY_VERIFY(form->isVisible());
        enter(ConsoleKind::Switch, QStringLiteral("system"));
        // Backspace 20 ms after "?", before the 100 ms help timer.
        QTest::keyClick(form->memo(), '?', Qt::ShiftModifier);
        QTest::keyPress(form->memo(), Qt::Key_Backspace, {}, 20);
        QTest::keyRelease(form->memo(), Qt::Key_Backspace);
        QTRY_VERIFY(settled(ConsoleKind::Switch));
        // After the help output and the Backspace, the line must be back to the bare prompt.
        QCOMPARE(lastLine(ConsoleKind::Switch), QStringLiteral("[Quidway]"));
        // If the Backspace had left stray characters, "vlan 2" would not reach the VLAN view. This
        // line shows the line is clean.
        enter(ConsoleKind::Switch, QStringLiteral("vlan 2"));
        QCOMPARE(lastLine(ConsoleKind::Switch), QStringLiteral("[Quidway-vlan2]"));
    }

    void backspaceAfterANewPromptPutsItBack() {
        ConsoleForm* form = openConsole("ROA", ConsoleKind::Router);
        QTRY_VERIFY(form->isVisible());
        enter(ConsoleKind::Router, QStringLiteral("system"));
        // A Backspace right after a fresh prompt must not erase any prompt characters.
        QTest::keyClick(form->memo(), Qt::Key_Backspace);
        QCOMPARE(lastLine(ConsoleKind::Router), QStringLiteral("[Quidway]"));
    }

    void deletingADeviceClosesItsConsole() {
        // PCA is cabled to SWA first, so the host has a link when its address is set.
        QTest::mouseClick(main_->canvas(), Qt::LeftButton, {}, centreOf(*lab_, "SWAf1"));
        QTest::mouseClick(main_->canvas(), Qt::LeftButton, {}, centreOf(*lab_, "PCA"));
        ConsoleForm* form = openConsole("PCA", ConsoleKind::Host);
        QTRY_VERIFY(form->isVisible());
        enter(ConsoleKind::Host, QStringLiteral("root"));
        // The login password is read from the lab settings, with a fallback when the setting is
        // absent.
        enter(ConsoleKind::Host,
              QString::fromStdString(lab_->settings.get("host_password", "qvenk")));
        enter(ConsoleKind::Host, QStringLiteral("ifconfig eth0 10.0.0.2 netmask 255.0.0.0"));
        // Setting the address makes the canvas item LPAi visible. The checks after the delete
        // expect it hidden again.
        QVERIFY(lab_->canvas.visible("LPAi"));
        // A line on its way when the device goes is never processed.
        QTest::keyClicks(form->memo(), QStringLiteral("ifconfig eth0 10.0.0.7 netmask 255.0.0.0"));
        QTest::keyClick(form->memo(), Qt::Key_Return);
        // A right-click on the host asks the delete question, which is recorded in messages_. The
        // console must then close.
        QTest::mouseClick(main_->canvas(), Qt::RightButton, {}, centreOf(*lab_, "PCA"));
        QVERIFY(messages_.back() == "删掉该设备吗?");
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(!lab_->console(ConsoleKind::Host).visible);
        QTest::qWait(50);
        QCOMPARE(lab_->store().read("PCA", "PCA ip"), std::string());
        QVERIFY(!lab_->canvas.visible("LPAi"));
        // Re-added, the host opens clean.
        main_->action(QStringLiteral("PC1"))->trigger();
        form = openConsole("PCA", ConsoleKind::Host);
        QTRY_VERIFY(form->isVisible());
        QCOMPARE(text(ConsoleKind::Host), QStringLiteral("PCA login: "));
    }

    void openConsolesShowTheLoadedLab() {
        const std::string lab1 = dir_->filePath(QStringLiteral("one.lab")).toStdString();
        ConsoleForm* router = openConsole("ROA", ConsoleKind::Router);
        QTRY_VERIFY(router->isVisible());
        enter(ConsoleKind::Router, QStringLiteral("system"));
        ConsoleForm* host = openConsole("PCA", ConsoleKind::Host);
        QTRY_VERIFY(host->isVisible());
        enter(ConsoleKind::Host, QStringLiteral("root"));
        // The file dialog hook answers every save or open request with one.lab in the test
        // directory.
        shell_->answerFile = [&](FileDialog, const std::string&) { return lab1; };
        main_->action(QStringLiteral("N4"))->trigger();
        // N4 saves the lab and reports the file name in the status note.
        QCOMPARE(lab_->statusNote, std::string("已保存: one.lab"));
        for (const char* command : {"N3", "N5"}) {
            // The router console is made both the active window and the lab's active console, so
            // that the typed sysname goes to it.
            router->activateWindow();
            lab_->activate(ConsoleKind::Router);
            enter(ConsoleKind::Router, QStringLiteral("sysname R1"));
            // N3 and N5 are each run after a sysname change. In both cases the consoles stay open
            // but return to their start state. The router shows only the user-view prompt and the
            // host only its banner and login prompt.
            main_->action(QString::fromUtf8(command))->trigger();
            QVERIFY(router->isVisible());
            QVERIFY(host->isVisible());
            QCOMPARE(text(ConsoleKind::Router), QStringLiteral("<Quidway>"));
            QCOMPARE(text(ConsoleKind::Host),
                     QStringLiteral("Red Hat Linux release 7.3 (Valhalla)\nKernel 2.4.18-3 on "
                                    "an i686\n\nPCA login: "));
        }
        // No orderly exit came before: the undo says so.
        QCOMPARE(messages_.back(), std::string("没有上次操作的记录：程序上次未正常退出。"));
    }

    void examClockWaitsForTheStartBox() {
        TeacherLink& link = lab_->classroom.link;
        // The teacher address must match the sender of the message below. Elapsed time is preset
        // to 1:59, so a reset to zero is observable.
        link.teacherAddress = "10.0.0.1";
        lab_->classroom.workstationAddress = "10.0.0.7";
        link.elapsedMinutes = 1;
        link.elapsedSeconds = 59;
        bool submitted = false;
        // This hook sets submitted if the program asks for text. The check below shows that no
        // such request came.
        shell_->answerText = [&](const std::string&, const std::string& initial) {
            submitted = true;
            return initial;
        };
        // The box stays up for 1.5 s, the event loop running under it as under a modal box.
        shell_->answer = [this](const std::string& text, bool) {
            messages_.push_back(text);
            if (text == "确定后考试开始") QTest::qWait(1500);
            return true;
        };
        // The exam-start message arrives from the teacher address. The answer hook keeps the box
        // up for 1.5 s before this call returns.
        NMUDP1DataReceived(*lab_, "10.0.0.1", "kstime 2");
        // Afterwards no submission was asked for and only the start box was shown. The main window
        // is enabled, minutes are back at zero, and the clock timer is running and reaches one
        // second.
        QVERIFY(!submitted);
        QCOMPARE(messages_, std::vector<std::string>{"确定后考试开始"});
        QVERIFY(lab_->classroom.mainEnabled);
        QCOMPARE(link.elapsedMinutes, 0);
        QVERIFY(shell_->running(TimerId::Clock));
        QTRY_COMPARE(link.elapsedSeconds, 1);
    }
};

QTEST_MAIN(ConsoleFaultsTest)
#include "console_faults_test.moc"
