// The workbench's exercise writer: a solution lab's proposed rules in a table to tick,
// weigh, head and order, both labs' scores shown after every change, and the exercise
// saved only when the solution scores full marks and the start lab less.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "classroom/exercise_draft.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace parlek::teacher {

class ExercisesView : public QWidget {
    Q_OBJECT
  public:
    enum Column { kRule, kWeight, kStart, kReal, kNote, kColumns };

    explicit ExercisesView(QWidget* parent = nullptr);

    // The actions behind the buttons, for the buttons and for tests; false after a
    // message in the view when they cannot be done (the draft then stays as it was).
    bool openSolution(const QString& path);
    bool setStartLab(const QString& path);  // empty: none
    bool saveTo(const QString& path);
    // The file dialogs of "打开答案…" and "保存练习…".
    void chooseSolution();
    void chooseSaveFile();

    const ExerciseDraft& draft() const { return draft_; }
    // The exercise saved last; empty before the first save.
    const QString& savedPath() const { return saved_; }

    // "用作当前练习": the saved exercise becomes the one the workbench sends and grades.
    std::function<void(const QString&)> useAsCurrent;

  private:
    // The teacher is asked before a new proposal replaces edited rules.
    bool mayReplaceEdits();
    void fillTable();
    void fillRow(int row);
    void itemChanged(QTableWidgetItem* item);
    void showCheck();
    void say(const QString& text, bool problem = false);
    int currentRow() const;
    void selectRow(int row);
    void addHeading();
    void removeHeading();
    void moveRow(bool up);

    ExerciseDraft draft_;
    QString saved_;
    bool filling_ = false;

    QLineEdit* solution_ = nullptr;
    QLineEdit* start_ = nullptr;
    QPlainTextEdit* intro_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* scores_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* use_ = nullptr;
};

}  // namespace parlek::teacher
