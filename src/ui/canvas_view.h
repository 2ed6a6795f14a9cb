// The canvas of the main window: paints the canvas model and turns mouse gestures into
// the core's press, move, release, click, double-click and right-press operations.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "workspace/canvas_gestures.h"
#include "workspace/port_info.h"

class QPainter;

namespace parlek {

class Lab;
class Tmain;
struct Item;
struct Canvas;

using PortLookOf = std::function<PortLook(std::string_view portId)>;

// Paints the canvas model as the main window shows it (links beneath, then devices with
// their ports, hosts and the cloud, labels); the reference experiments draw their
// diagrams with it too. Without `look` a port looks as its picture says: shown is free,
// hidden is cabled.
void paintCanvas(QPainter& p, const Canvas& canvas, const PortLookOf& look = {});
// What the shown items, labels and links cover.
QRect paintedBounds(const Canvas& canvas);

class CanvasView : public QWidget {
    Q_OBJECT
  public:
    CanvasView(Lab& lab, Tmain& main, QWidget* parent);
    // Places and fills the annotation boxes from the model; repaints.
    void refresh();
    // The topmost item that takes a press at this point (empty: the bare canvas).
    std::string itemAt(QPoint p) const;
    // The hover text of the port at this point: its name and where its cable goes.
    QString portTipAt(QPoint p) const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ctrl + right button (or the menu key) on a device: the diagnosis entry.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    Lab& lab_;
    Tmain& main_;
    std::map<std::string, QLineEdit*> boxes_;
    CanvasGestures gestures_;
};

}  // namespace parlek
