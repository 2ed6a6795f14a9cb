// The reference windows: command reference (TForm21), reference experiments (TForm22),
// usage notes (TForm8) and theory texts (TForm9). Each shows core data; only the
// experiments window acts on the lab (loading a start lab, scoring against an exercise).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/main_window.h"
#include "workspace/canvas.h"

class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace parlek {

class Lab;
struct TextPage;

// A read-only picture of a lab's canvas, scaled to fit; drawn by the main canvas's own
// painting so the diagram is what the program shows after loading the lab.
class DiagramView : public QWidget {
    Q_OBJECT
  public:
    explicit DiagramView(QWidget* parent = nullptr);
    void setCanvas(std::optional<Canvas> canvas);
    const std::optional<Canvas>& canvas() const { return canvas_; }

  signals:
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::optional<Canvas> canvas_;
    QRect bounds_;  // what the devices, labels and links cover
};

// TForm21: every console command in a tree: console, view, then the commands with
// their meaning and example; a search box filters the commands.
class CommandReferenceWindow : public TextWindow {
    Q_OBJECT
  public:
    CommandReferenceWindow(const QString& objectName, const QString& caption);
    QTreeWidget* tree() { return tree_; }
    QLineEdit* search() { return search_; }

  private:
    void filter(const QString& words);

    QTreeWidget* tree_;
    QLineEdit* search_;
};

// TForm22: one tab per reference experiment with its diagram and instructions.
class ExperimentsWindow : public TextWindow {
    Q_OBJECT
  public:
    // `changed` runs after the lab was loaded or scored, so the main window redraws.
    ExperimentsWindow(Lab& lab, const QString& objectName, const QString& caption,
                      std::function<void()> changed);
    QTabWidget* tabs() { return tabs_; }
    // Diagram and instructions of tab i, loaded on first use.
    DiagramView* diagram(int i);
    QPlainTextEdit* instructions(int i);
    // Double-click: the whole instructions text alone, or back to diagram and text.
    void toggleFullText(int i);
    bool fullText(int i) const;
    // The buttons of tab i: load its start lab into the running lab; score the lab
    // against its exercise.
    void loadStart(int i);
    void score(int i);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Page {
        QWidget* widget = nullptr;
        DiagramView* diagram = nullptr;
        QPlainTextEdit* text = nullptr;
        bool loaded = false;
        bool shown = false;
    };
    void ensureLoaded(int i);
    // Tab i is on screen: loaded, and its text starts at the top the first time.
    void revealed(int i);

    Lab& lab_;
    std::function<void()> changed_;
    std::string root_;
    QTabWidget* tabs_;
    std::vector<Page> pages_;
};

// TForm8 and TForm9: fixed texts, one tab per page.
class TabbedTextWindow : public TextWindow {
    Q_OBJECT
  public:
    TabbedTextWindow(const QString& objectName, const QString& caption,
                     std::span<const TextPage> pages);
    QTabWidget* tabs() { return tabs_; }

  private:
    QTabWidget* tabs_;
};

// The windows the main window creates after the switch console, by object name: the
// four reference windows get their own classes, every other name a plain text window.
TextWindow* makeTextWindow(Lab& lab, const QString& objectName, const QString& caption,
                           std::function<void()> changed);

}  // namespace parlek
