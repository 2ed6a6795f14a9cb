// The canvas of the main window: paints the canvas model and turns mouse gestures into
// the core's press, move, release, click, double-click and right-press operations.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <map>
#include <string>

class QPainter;

namespace parlek {

class Lab;
class Tmain;
struct Item;
struct Canvas;

// Paints the canvas model as the main window shows it (devices, ports, links, labels);
// the reference experiments draw their diagrams with it too.
void paintCanvas(QPainter& p, const Canvas& canvas);

class CanvasView : public QWidget {
    Q_OBJECT
  public:
    CanvasView(Lab& lab, Tmain& main, QWidget* parent);
    // Places and fills the annotation boxes from the model; repaints.
    void refresh();
    // The topmost item that takes a press at this point (empty: the bare canvas).
    std::string itemAt(QPoint p) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ctrl + right button (or the menu key) on a device: the diagnosis entry.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void press(const std::string& name, QPoint local, Qt::MouseButton button);
    void release(QPoint local);
    QPoint relative(const std::string& name, QPoint local) const;

    Lab& lab_;
    Tmain& main_;
    std::map<std::string, QLineEdit*> boxes_;
    std::string pressed_;  // item under the last press, or empty for the canvas
    bool leftDown_ = false;
    bool doubleClicked_ = false;
};

}  // namespace parlek
