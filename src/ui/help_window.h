// TForm99: the usage notes, or the self-test's exercise, score and reason panes side by
// side, read as one table: row i of every pane stands on the same pixel row.
#pragma once

#include <QTextEdit>
#include <QWidget>

namespace parlek {

struct ScoreWindow;

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow();
    void showNotes(bool notes);
    void setScores(const ScoreWindow& score);
    // True while the window shows the score panes rather than the usage notes.
    bool showsScores() const { return scoresShown_; }
    // One face for the three panes; the rows stay aligned with any face.
    void setPaneFont(const QFont& font);

    QTextEdit* notes() { return notes_; }
    QTextEdit* exercisePane() { return exercise_; }
    QTextEdit* scorePane() { return scores_; }
    // Beside each failed ping rule: why the search said no.
    QTextEdit* reasonPane() { return reasons_; }

  signals:
    // The close box or Esc closed the window.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Every row of the three panes gets the height of the tallest row any of them has
    // (a Chinese reason is taller than an ASCII rule in most faces), and the shorter
    // panes are padded below, so the rows and the scroll ranges match.
    void alignRows();

    QTextEdit* notes_;
    QTextEdit* exercise_;
    QTextEdit* scores_;
    QTextEdit* reasons_;
    bool scoresShown_ = false;
};

}  // namespace parlek
