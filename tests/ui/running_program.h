// The real main window on a lab of its own in a temporary directory, for the offscreen
// window tests. Modal boxes are answered yes and recorded, never left open.
#pragma once

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "ui/main_window.h"
#include "ui/qt_shell.h"

namespace parlek::test {

inline bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

class RunningProgram {
  protected:
    // Call from init(), then check that the window was exposed.
    void startProgram() {
        dir_ = std::make_unique<QTemporaryDir>();
        shell_ = std::make_unique<QtShell>();
        lab_ = std::make_unique<Lab>(dir_->path().toStdString(), shell_.get());
        main_ = std::make_unique<Tmain>(*lab_);
        shell_->attach(*lab_, *main_);
        shell_->answer = [this](const std::string& text, bool) {
            messages_.push_back(text);
            return true;
        };
        startRun(*lab_);
        installClassroom(*lab_);
        main_->show();
    }

    void stopProgram() {
        main_.reset();
        lab_.reset();
        shell_.reset();
        dir_.reset();
        messages_.clear();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QtShell> shell_;
    std::unique_ptr<Lab> lab_;
    std::unique_ptr<Tmain> main_;
    std::vector<std::string> messages_;
};

}  // namespace parlek::test
