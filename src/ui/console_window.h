// TForm1, TForm7, TForm13: a console window is a view of the core's console model.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include "model/shell.h"

namespace parlek {

class Lab;
class Tmain;

// Memo1: shows the screen text and hands every key to the line discipline.
class ConsoleMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    ConsoleMemo(Lab& lab, Tmain& main, ConsoleKind kind, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a console key

  private:
    Lab& lab_;
    Tmain& main_;
    ConsoleKind kind_;
};

class ConsoleForm : public QWidget {
    Q_OBJECT
  public:
    ConsoleForm(Lab& lab, Tmain& main, ConsoleKind kind, const QString& objectName,
                const QString& caption);
    // Redraws from the model: text, caret at the end, caption, requested width and left.
    void refresh();
    ConsoleMemo* memo() { return memo_; }

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Lab& lab_;
    Tmain& main_;
    ConsoleKind kind_;
    ConsoleMemo* memo_;
    int appliedWidth_ = 0;
    int appliedLeft_ = 0;
};

// A window's outer rectangle moved, and shrunk where it must, to lie inside the screen.
QRect fitOnScreen(QRect frame, const QRect& screen);

}  // namespace parlek
