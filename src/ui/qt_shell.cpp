/*
 * Implements the core's Shell interface for the desktop: message and question boxes, file and text
 * dialogs, console windows, datagrams, share copies and timers go to Qt or to the attached Tmain.
 * The hooks answer, answerFile and answerText, when set, replace the matching dialog. Until
 * attach() runs, timer ticks are ignored, console and datagram calls do nothing, share copies fail
 * and dialogs open without a parent.
 */
#include "ui/qt_shell.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "lab/lab.h"
#include "lab/startup.h"
#include "model/text.h"
#include "ui/main_window.h"
#include "ui/smb_copy.h"

namespace parlek {

QtShell::QtShell() {
    // Keeps one QTimer per TimerId, indexed by the enum's value; only Clock repeats, and the
    // others fire once per start.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const auto id = static_cast<TimerId>(i);
        timers_[i].setSingleShot(id != TimerId::Clock);
        connect(&timers_[i], &QTimer::timeout, this, [this, id] {
            if (lab_ == nullptr) return;
            // Each tick runs the core's handler and then redraws the main window.
            onTimer(*lab_, id);
            if (main_ != nullptr) main_->refresh();
        });
    }
}

void QtShell::attach(Lab& lab, Tmain& main) {
    lab_ = &lab;
    main_ = &main;
}

void QtShell::message(const std::string& text) {
    if (answer) {
        // The hook is called with question false, and its result is ignored.
        answer(text, false);
        return;
    }
    QMessageBox::information(main_, QStringLiteral("Parlek"), QString::fromStdString(text));
}

bool QtShell::confirm(const std::string& text) {
    // Ok gives true; Cancel or closing the box gives false.
    if (answer) return answer(text, true);
    return QMessageBox::warning(main_, QStringLiteral("Parlek"), QString::fromStdString(text),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::string QtShell::chooseFile(FileDialog kind, const std::string& startDir) {
    if (answerFile) return answerFile(kind, startDir);
    // The dialog opens in the directory the core names and offers no file name: a path
    // to a file that does not exist starts in that file's directory.
    const QFileInfo start(QString::fromStdString(startDir));
    // For example, a start of "labs/a.lab" that is not a directory opens the dialog in "labs", as
    // an absolute path.
    const QString dir = start.isDir() ? start.absoluteFilePath() : start.absolutePath();
    QFileDialog dialog(main_);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setDirectory(dir);
    dialog.setNameFilters(
        {QString::fromUtf8("实验文件 (*.lab)"), QString::fromUtf8("所有文件 (*)")});
    if (kind == FileDialog::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension is saved with ".lab" added.
        dialog.setDefaultSuffix(QStringLiteral("lab"));
    }
    // Cancelling or choosing nothing returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

std::string QtShell::askText(const std::string& prompt, const std::string& caption,
                             const std::string& initial) {
    // The hook receives the prompt and the initial text but not the caption.
    if (answerText) return answerText(prompt, initial);
    bool ok = false;
    const QString text = QInputDialog::getText(main_, QString::fromStdString(caption),
                                               QString::fromStdString(prompt), QLineEdit::Normal,
                                               QString::fromStdString(initial), &ok);
    // A cancelled dialog returns the initial text unchanged.
    return ok ? text.toStdString() : initial;
}

void QtShell::sendDatagram(const std::string& address, int port, const std::string& bytes) {
    if (main_ != nullptr) main_->sendDatagram(address, port, bytes);
}

std::string QtShell::shareLocation(const std::string& teacherAddress,
                                   const std::string& remoteName) const {
    // For a teacher address T and remote name r, this gives \\T\<share>\r, with the share from
    // smb_share or "zor$" when unset.
    const std::string share = lab_ != nullptr ? lab_->settings.get("smb_share", "zor$") : "zor$";
    return "\\\\" + teacherAddress + "\\" + share + "\\" + remoteName;
}

bool QtShell::copyToShare(const std::string& teacherAddress, const std::string& localFile,
                          const std::string& remoteName) {
    if (lab_ == nullptr) return false;
    SmbLogin login;
    login.user = lab_->settings.get("smb_user", "");
    login.password = lab_->settings.get("smb_password", "");
    login.workgroup = lab_->settings.get("smb_workgroup", "");
    long long port = 0;
    // The port is used only if it parses and lies in 1 to 65535; otherwise login.port keeps its
    // default.
    if (parseInt(lab_->settings.get("smb_port", "0"), port) && port > 0 && port < 65536) {
        login.port = static_cast<int>(port);
    }
    std::string error;
    const bool ok = smbCopy(teacherAddress, lab_->settings.get("smb_share", "zor$"), remoteName,
                            localFile, login, error);
    // Only a failure overwrites lastShareError, so after a success it still holds the previous
    // failure's text.
    if (!ok) lastShareError = error;
    return ok;
}

void QtShell::showConsole(ConsoleKind kind) {
    if (main_ != nullptr) main_->showConsole(kind);
}

void QtShell::closeConsole(ConsoleKind kind) {
    if (main_ != nullptr) main_->hideConsole(kind);
}

void QtShell::startTimer(TimerId id, int milliseconds) {
    // QTimer::start() on a running timer restarts it with the new interval.
    timers_[static_cast<std::size_t>(id)].start(milliseconds);
}

void QtShell::stopTimer(TimerId id) {
    timers_[static_cast<std::size_t>(id)].stop();
}

bool QtShell::running(TimerId id) const {
    return timers_[static_cast<std::size_t>(id)].isActive();
}

}  // namespace parlek
