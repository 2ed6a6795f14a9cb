// The canvas model of the main window: the 156 items with their positions, sizes and
// visibility, the add commands, dragging and deletion, and the layout kept in lab files.
// The window only paints this state and forwards mouse events and commands to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parlek {

class WorkspaceContext;

enum class ItemKind {
    Router,
    RouterPort,
    Switch,
    SwitchPort,
    Host,
    Cloud,
    Label,        // device labels, TFTP, the cloud labels, host address labels
    Banner,       // Label1
    Annotation,   // Edit0 .. EditF
    Placeholder,  // ROG: no picture, never reacts
    StatusBar,
    ToolBar,
};

// Background of an annotation box; the window maps the system colours.
enum class BoxColour { MoneyGreen, InfoBackground, Menu, Silver, SkyBlue, Window };

struct Item {
    std::string name;
    ItemKind kind = ItemKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;  // 0 for labels: sized by their text
    int height = 0;
    bool visible = false;
    std::string text;  // caption of a label, text of an annotation box
    BoxColour colour = BoxColour::MoneyGreen;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// One link line, from the marked end's endpoint to the peer's.
struct Segment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const Segment&) const = default;
};

struct Canvas {
    Canvas();

    // Items in the fixed order of saved layouts; index = key in section "device".
    std::vector<Item> items;

    Item* item(std::string_view name);
    const Item* item(std::string_view name) const;
    // Index in the item list, or -1.
    int indexOf(std::string_view name) const;
    bool visible(std::string_view name) const;
    void show(std::string_view name, bool on = true);

    // Erases every link line until the next drawline.
    void invalidate() { lines.clear(); }

    // Drag state: pointer position at the press, relative to the pressed item.
    int pressX = 0;
    int pressY = 0;
    bool dragging = false;
    std::string lastReleased;

    // Port picked by the first click of a cabling gesture, or empty.
    std::string pending;
    // What the last drawline painted, in drawing order.
    std::vector<Segment> lines;

    std::string currentAnnotation = "Edit0";
    // The item holding the keyboard focus: an annotation box or "StatusBar1".
    std::string focus;

    // What a connectivity diagnosis walked: items and cables drawn highlighted until
    // its window closes.
    std::vector<std::string> highlightItems;
    std::vector<Segment> highlightLines;
    // The hop a replay of the packet engine's events stands at: its device and the cable
    // it leaves by, with the packet drawn `along` that cable (0 at the device's end).
    struct Hop {
        std::string device;
        std::optional<Segment> cable;
        double along = 0.5;
    };
    std::optional<Hop> hop;

    // TForm2, the configuration summary window.
    std::string summaryText;
    bool summaryVisible = false;

  private:
    std::unordered_map<std::string, std::size_t> index_;
};

inline constexpr int kItemCount = 156;
inline constexpr std::string_view kBanner = "Label1";
inline constexpr std::string_view kAllShown = "　添加完毕！　";
inline constexpr std::string_view kDeleteQuestion = "删掉该设备吗?";
// Status note of a deletion, followed by the device name.
inline constexpr std::string_view kDeletedNote = "已删除 ";

// Home position of every item, as a fresh run shows it.
std::vector<Item> homeItems();

// Offset of a router or switch port image from its device's image.
std::optional<Point> portImageOffset(std::string_view portId);

// The label companion of a device ("ROB" -> "LRB"), its address label ("PCB" -> "LPBi").
std::string deviceLabel(std::string_view device);
std::string addressLabel(std::string_view host);

// Add commands. Each returns the device it showed, or empty (after the message).
std::string addRouter(WorkspaceContext& lab);
std::string addSwitch(WorkspaceContext& lab);
std::string addL3Switch(WorkspaceContext& lab);
std::string addHost(WorkspaceContext& lab);
std::string addCloud(WorkspaceContext& lab);
void addAll(WorkspaceContext& lab);

enum class MouseButton { Left, Right };

// Mouse press on a device image, the cloud or an annotation box; x, y relative to the
// item. False when no such item is shown (the press cannot happen).
bool pressItem(WorkspaceContext& lab, std::string_view name, int x, int y,
               MouseButton button = MouseButton::Left);
// Mouse move over the pressed item: drags it while the button is held.
void moveItem(WorkspaceContext& lab, std::string_view name, int x, int y);
void MoveDevice(WorkspaceContext& lab, std::string_view name, int x, int y);
bool releaseItem(WorkspaceContext& lab, std::string_view name);
// Right press: the deletion confirmation, then DelDevice on OK. True when deleted.
bool rightPress(WorkspaceContext& lab, std::string_view name);
void DelDevice(WorkspaceContext& lab, std::string_view name);

// A console window whose device is not on the canvas closes: nothing typed there can
// reach a device the student no longer sees.
void closeConsolesOffCanvas(WorkspaceContext& lab);

// Click on the empty canvas (FormClick).
void canvasClick(WorkspaceContext& lab);
// The canvas drawn again, as a click on it draws it, without what the click does to the
// student's work: a cabling pick in progress stays picked and an annotation box being
// typed in keeps the keyboard. For what happens in the background (a teacher's beacon).
void repaintCanvas(WorkspaceContext& lab);
// Opening a menu of the menu bar; the file and add menus hide the banner.
void menuOpened(Canvas& canvas, std::string_view menu);

// Layout <-> store (sections "device" and "Edit").
void savep(WorkspaceContext& lab);
void loadp(WorkspaceContext& lab);

}  // namespace parlek
