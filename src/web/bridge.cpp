// The browser edition's module: one lab per page, started as the desktop program starts
// it, driven by the page through these functions, its state read back as JSON.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classroom/self_test.h"
#include "classroom/submission.h"
#include "classroom/summaries.h"
#include "classroom/teacher_link.h"
#include "console/line_discipline.h"
#include "engine/real/packet_engine.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "model/naming.h"
#include "model/store.h"
#include "reference/command_reference.h"
#include "reference/experiments.h"
#include "reference/texts.h"
#include "web/web_shell.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/canvas_gestures.h"
#include "workspace/diagnosis.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"
#include "workspace/port_info.h"
#include "workspace/real_diagnosis.h"

namespace parlek {

namespace {

// The reference tree is embedded in the module at this path.
constexpr const char* kReferenceRoot = "/reference";

struct Page {
    // lab receives the address of shell, which is declared first and so is already constructed.
    explicit Page(const std::string& dir) : lab(dir, &shell) {}
    WebShell shell;
    Lab lab;
    CanvasGestures gestures;
    // After "退出": the store is the snapshot now; nothing writes it again.
    bool exited = false;
    // The last diagnosis; showHopAt reads its events by index.
    Diagnosis diagnosis;
};

// The single page, null until start succeeds. Most functions below dereference it without a check,
// so start must come first; persist and pageHide check it.
std::unique_ptr<Page> page;

// ---- JSON out ----

class Json {
  public:
    // Appends ready-made JSON text unchanged, after a comma when needed.
    Json& raw(const std::string& s) {
        comma();
        out_ += s;
        return *this;
    }
    Json& str(std::string_view s) {
        comma();
        quote(s);
        return *this;
    }
    // Whole numbers as decimal text; real writes four decimals, so 0.5 becomes 0.5000.
    Json& num(long long n) { return raw(std::to_string(n)); }
    Json& real(double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.4f", d);
        return raw(buf);
    }
    Json& boolean(bool b) { return raw(b ? "true" : "false"); }
    // key and open set fresh_, so the value or first element after them gets no leading comma.
    Json& key(std::string_view k) {
        comma();
        quote(k);
        out_ += ':';
        fresh_ = true;
        return *this;
    }
    Json& open(char c) {
        comma();
        out_ += c;
        fresh_ = true;
        return *this;
    }
    // close writes no comma; the next item after it does.
    Json& close(char c) {
        out_ += c;
        fresh_ = false;
        return *this;
    }
    Json& strings(const std::vector<std::string>& v) {
        open('[');
        for (const auto& s : v) str(s);
        return close(']');
    }
    const std::string& text() const { return out_; }

  private:
    // Adds a separator unless a container or key was just opened. Example: open('[') then str("a")
    // then str("b") gives ["a","b"].
    void comma() {
        if (!fresh_ && !out_.empty()) out_ += ',';
        fresh_ = false;
    }
    // Escapes quotes, backslashes and control bytes; bytes from 0x80 up are copied as they are, so
    // UTF-8 text passes through intact.
    void quote(std::string_view s) {
        out_ += '"';
        for (const char ch : s) {
            const auto u = static_cast<unsigned char>(ch);
            switch (ch) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default:
                    if (u < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", u);
                        out_ += buf;
                    } else {
                        out_ += ch;
                    }
            }
        }
        out_ += '"';
    }
    std::string out_;
    // True at the start, so the first value written gets no comma.
    bool fresh_ = true;
};

// A line segment as the array [x1, y1, x2, y2].
void segment(Json& j, const Segment& s) {
    j.open('[').num(s.x1).num(s.y1).num(s.x2).num(s.y2).close(']');
}

// Writes the canvas's keys into an object the caller has opened: items as arrays of name, kind,
// position, size, visibility, text and colour; the looks of ports, hosts and clouds; lines;
// highlights; and the hop. With a store, looks come from portLook; without one, an item is picked
// if pending names it, else free if visible and cabled if hidden.
void canvasJson(Json& j, const Canvas& canvas, const Store* store) {
    j.key("items").open('[');
    for (const Item& it : canvas.items) {
        j.open('[')
            .str(it.name)
            .num(static_cast<int>(it.kind))
            .num(it.left)
            .num(it.top)
            .num(it.width)
            .num(it.height)
            .boolean(it.visible)
            .str(it.text)
            .num(static_cast<int>(it.colour))
            .close(']');
    }
    j.close(']');
    // How each shown port looks: free, picked or cabled.
    j.key("looks").open('{');
    for (const Item& it : canvas.items) {
        const bool port = it.kind == ItemKind::RouterPort || it.kind == ItemKind::SwitchPort;
        const bool end = it.kind == ItemKind::Host || it.kind == ItemKind::Cloud;
        if (!port && !end) continue;
        PortLook look;
        if (store != nullptr) {
            look = portLook(canvas, *store, it.name);
        } else if (canvas.pending == it.name) {
            look = PortLook::Picked;
        } else {
            look = canvas.visible(it.name) ? PortLook::Free : PortLook::Cabled;
        }
        j.key(it.name).num(static_cast<int>(look));
    }
    j.close('}');
    j.key("lines").open('[');
    for (const Segment& s : canvas.lines) segment(j, s);
    j.close(']');
    j.key("highlightLines").open('[');
    for (const Segment& s : canvas.highlightLines) segment(j, s);
    j.close(']');
    j.key("highlightItems").strings(canvas.highlightItems);
    // hop is an object with device and along, plus cable when it has one, or null.
    j.key("hop");
    if (canvas.hop) {
        j.open('{').key("device").str(canvas.hop->device).key("along").real(canvas.hop->along);
        if (canvas.hop->cable) {
            j.key("cable");
            segment(j, *canvas.hop->cable);
        }
        j.close('}');
    } else {
        j.raw("null");
    }
}

// The whole state of the page's lab as one JSON object: title, status, flags, canvas, consoles,
// and the summary, score, exercise and report windows.
std::string stateJson() {
    Lab& lab = page->lab;
    Json j;
    j.open('{');
    j.key("title").str(mainTitle(lab));
    j.key("statusText").str(lab.classroom.statusText);
    j.key("statusNote").str(lab.statusNote);
    j.key("mainEnabled").boolean(lab.classroom.mainEnabled);
    j.key("toolBar").boolean(lab.canvas.visible("ToolBar1"));
    j.key("focus").str(lab.canvas.focus);
    j.key("exited").boolean(page->exited);
    canvasJson(j, lab.canvas, &lab.store());
    j.key("active").num(static_cast<int>(lab.activeKind));
    j.key("consoles").open('[');
    // The consoles array is always in this order: router, switch, host.
    for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
        const ConsoleWindow& c = lab.console(kind);
        j.open('{')
            .key("text")
            .str(c.screen.text())
            .key("caption")
            .str(c.caption)
            .key("visible")
            .boolean(c.visible)
            .key("width")
            .num(c.width)
            .key("left")
            .num(c.left)
            .key("device")
            .str(lab.current(kind))
            .close('}');
    }
    j.close(']');
    j.key("summary").open('{');
    j.key("visible").boolean(lab.canvas.summaryVisible).key("text").str(lab.canvas.summaryText);
    j.close('}');
    const ScoreWindow& score = lab.scoreWindow;
    j.key("score").open('{');
    j.key("visible").boolean(score.visible);
    j.key("exercise").strings(score.exercise);
    j.key("scores").strings(score.scores);
    j.key("reasons").strings(score.reasons);
    j.close('}');
    const ExerciseWindow& ex = lab.classroom.exercise;
    j.key("exercise").open('{');
    j.key("visible").boolean(ex.visible).key("caption").str(ex.caption).key("text").str(ex.text);
    j.close('}');
    const ScoreReport& report = lab.classroom.report;
    j.key("report").open('{');
    j.key("visible").boolean(report.visible).key("caption").str(report.caption);
    j.key("lines").strings(report.lines);
    j.close('}');
    j.close('}');
    return j.text();
}

// ---- canvas gestures, taken by the core as the desktop canvas's ----

// The page's button numbers: 0 left, 2 right; others do nothing on the canvas.
void pressAt(int x, int y, int button) {
    if (button == 0 || button == 2) {
        page->gestures.press(page->lab, x, y, button == 0 ? MouseButton::Left : MouseButton::Right);
    }
}

void moveTo(int x, int y) {
    page->gestures.move(page->lab, x, y);
}

void releaseAt(int x, int y, int button) {
    // Only the left button ends a gesture; a right release is ignored.
    if (button == 0) page->gestures.release(page->lab, x, y);
}

void doubleClickAt(int x, int y) {
    page->gestures.doubleClick(page->lab, x, y);
}

// Tooltip text for whatever portAt finds at the point, described from the canvas and store.
std::string portTip(int x, int y) {
    const Lab& lab = page->lab;
    return portInfo(lab.canvas, lab.store(), portAt(lab.canvas, x, y));
}

// The device a Ctrl + right press names, for the diagnosis entry; empty elsewhere.
std::string deviceAt(int x, int y) {
    return menuDevice(page->lab.canvas, x, y);
}

// An annotation box: right press deletes, left press drags, typing sets the text.
void boxPress(const std::string& name, int x, int y, int button) {
    if (button == 0 || button == 2) {
        page->gestures.boxPress(page->lab, name, x, y,
                                button == 0 ? MouseButton::Left : MouseButton::Right);
    }
}

void boxMove(const std::string& name, int x, int y) {
    page->gestures.boxMove(page->lab, name, x, y);
}

void boxRelease(const std::string& name) {
    page->gestures.boxRelease(page->lab, name);
}

void boxText(const std::string& name, const std::string& text) {
    // Sets the text directly on the canvas, not through the gestures.
    setAnnotationText(page->lab.canvas, name, text);
}

// ---- commands by the object names of the desktop's menu items and tool buttons ----

const std::map<std::string, std::function<void(Lab&)>>& commands() {
    // Built once on the first call and shared afterwards. Several names map to the same action,
    // e.g. SpeedButton2 runs N4Click as N4 does, and N39 does nothing.
    static const std::map<std::string, std::function<void(Lab&)>> table = {
        {"N2", N2Click},
        {"N16", N16Click},
        {"N3", N3Click},
        {"N4", N4Click},
        {"N5", N5Click},
        {"SpeedButton1", SpeedButton1Click},
        {"SpeedButton2", N4Click},
        {"SpeedButton3", N5Click},
        {"N8", [](Lab& l) { addRouter(l); }},
        {"SpeedButton4", [](Lab& l) { addRouter(l); }},
        {"N9", [](Lab& l) { addSwitch(l); }},
        {"SpeedButton5", [](Lab& l) { addSwitch(l); }},
        {"N44", [](Lab& l) { addL3Switch(l); }},
        {"PC1", [](Lab& l) { addHost(l); }},
        {"SpeedButton6", [](Lab& l) { addHost(l); }},
        {"N10", [](Lab& l) { addAll(l); }},
        {"N20", [](Lab& l) { addCloud(l); }},
        {"N21", [](Lab& l) { addAnnotation(l); }},
        {"SpeedButton7", [](Lab& l) { addAnnotation(l); }},
        {"N25", [](Lab& l) { zoom(l.canvas, kAnnotationStep); }},
        {"SpeedButton9", [](Lab& l) { zoom(l.canvas, kAnnotationStep); }},
        {"N26", [](Lab& l) { zoom(l.canvas, -kAnnotationStep); }},
        {"SpeedButton8", [](Lab& l) { zoom(l.canvas, -kAnnotationStep); }},
        {"SpeedButton18", [](Lab& l) { cycleAnnotationColour(l.canvas); }},
        {"SpeedButton17", [](Lab& l) { deleteAnnotation(l.canvas); }},
        {"N12", [](Lab& l) { N12Click(l); }},
        {"SpeedButton10", [](Lab& l) { N12Click(l); }},
        {"helpip1", [](Lab& l) { showHostAddresses(l.canvas); }},
        {"helpip2", [](Lab& l) { hideHostAddresses(l.canvas); }},
        {"N23", [](Lab& l) { l.canvas.show("ToolBar1", true); }},
        {"N24", [](Lab& l) { l.canvas.show("ToolBar1", false); }},
        {"SpeedButton15", [](Lab& l) { l.canvas.show("ToolBar1", false); }},
        {"N39", [](Lab&) {}},
        {"N14", N14Click},
        {"N15", [](Lab& l) { N15Click(l); }},
        {"aa1", aa1Click},
        {"N42", N42Click},
        {"N32", N32Click},
        // The usage notes take the score window's place.
        {"N17", [](Lab& l) { l.scoreWindow.visible = false; }},
        {"SpeedButton14", [](Lab& l) { l.scoreWindow.visible = false; }},
    };
    return table;
}

// Runs the named command unless the page has exited; returns false for unknown names and after
// exit. N6 and SpeedButton16 run N6Click and set exited, which also stops later commands, persist
// and pageHide. N1 and N7 only report an opened menu.
bool command(const std::string& name) {
    Lab& lab = page->lab;
    if (page->exited) return false;
    if (name == "N6" || name == "SpeedButton16") {
        N6Click(lab);
        page->exited = true;
        return true;
    }
    if (name == "N1" || name == "N7") {
        menuOpened(lab.canvas, name);
        return true;
    }
    const auto& table = commands();
    const auto it = table.find(name);
    if (it == table.end()) return false;
    it->second(lab);
    return true;
}

// ---- consoles, timers, windows ----

void key(int kind, int vk, int mods) {
    // kind and mods arrive as plain integers and are cast without a check, so the page must send
    // values of ConsoleKind and Mods.
    typeKey(page->lab, static_cast<ConsoleKind>(kind), KeyStroke{vk, static_cast<Mods>(mods)});
}

void text(int kind, const std::string& typed) {
    typeText(page->lab, static_cast<ConsoleKind>(kind), typed);
}

void activate(int kind) {
    page->lab.activate(static_cast<ConsoleKind>(kind));
}

void consoleClosed(int kind) {
    Lab& lab = page->lab;
    lab.console(static_cast<ConsoleKind>(kind)).visible = false;
    // Lines hidden under the window are drawn again.
    canvasClick(lab);
}

// The id is cast to TimerId without a check.
void timer(int id) {
    onTimer(page->lab, static_cast<TimerId>(id));
}

void windowClosed(const std::string& name) {
    Lab& lab = page->lab;
    // Each known window name clears its visible flag so the next state shows it closed; unknown
    // names do nothing.
    if (name == "TForm2") lab.canvas.summaryVisible = false;
    if (name == "TForm99") lab.scoreWindow.visible = false;
    if (name == "TForm3") lab.classroom.exercise.visible = false;
    if (name == "TForm4") lab.classroom.report.visible = false;
    // Closing either reference window runs canvasClick, as closing a console does.
    if (name == "TForm21" || name == "TForm22") canvasClick(lab);
    if (name == "diagnosis") clearDiagnosis(lab);
}

// Converts the JavaScript array into bytes and hands them, with the sender, to the datagram
// handler.
void datagram(const std::string& sender, const emscripten::val& data) {
    const std::vector<unsigned char> bytes =
        emscripten::convertJSArrayToNumberVector<unsigned char>(data);
    NMUDP1DataReceived(page->lab, sender,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Ctrl+Alt+P.
void toggleInput() {
    page->lab.classroom.mainEnabled = !page->lab.classroom.mainEnabled;
}

void setWorkstationAddress(const std::string& address) {
    page->lab.classroom.workstationAddress = address;
}

// ---- files ----

// The layout goes into the store, so that what the page keeps is the lab as it stands.
void persist() {
    // Skipped before start and after exit, so the snapshot taken at exit is never overwritten. The
    // Batch is held for the whole of savep.
    if (!page || page->exited) return;
    Store::Batch batch(page->lab.store());
    savep(page->lab);
}

// The page goes away: the layout kept, and the store kept as the undo snapshot, as an
// orderly exit keeps it. sim.ini stays: the next page load resumes from it.
void pageHide() {
    if (!page || page->exited) return;
    Lab& lab = page->lab;
    savep(lab);
    // simb.ini receives the current sim.ini with Durability::Kept.
    lab.store().copyFile(lab.filePath("sim.ini"), lab.filePath("simb.ini"), Durability::Kept);
}

// The largest lab file a load reads; a larger one is refused with the load's message.
double maxLabBytes() {
    return static_cast<double>(kMaxLabFileBytes);
}

void openFile(const std::string& path) {
    // Only records the path in the shell; nothing is loaded here.
    page->shell.pendingOpen = path;
}

// The file the last save wrote, or empty; asked once after the command.
std::string takeSavedFile() {
    // lastSave is cleared, so a second call returns empty; the lab file name is returned only if
    // that file exists.
    std::string file = page->shell.lastSave;
    page->shell.lastSave.clear();
    if (file.empty()) return {};
    file = labFileName(file);
    return statFile(file).exists ? file : std::string();
}

// Starts the run in `dir` as the desktop program starts it. A sim.ini left by the
// previous page (closed, reloaded, or gone without a word) is loaded back afterwards as
// a lab file is loaded, so nothing of the lab is lost with the page.
bool start(const std::string& dir) {
    // Only one start per module; a second call returns false and changes nothing.
    if (page) return false;
    const std::string previous = dir + "/sim.ini";
    const std::string resume = dir + "/resume.ini";
    // An empty sim.ini counts as no lab to resume.
    bool hadLab = statFile(previous).exists && statFile(previous).size > 0;
    if (hadLab) {
        const auto bytes = readWholeFile(previous);
        // The previous lab is copied aside to resume.ini before the run starts; if reading or
        // writing fails, hadLab becomes false and nothing is resumed.
        hadLab = bytes && writeFileAtomic(resume, *bytes, Durability::Kept);
    }
    page = std::make_unique<Page>(dir);
    Lab& lab = page->lab;
    startRun(lab);
    installClassroom(lab);
    bool resumed = false;
    if (hadLab) {
        resumed = loadLabFile(lab, resume);
        // resume.ini is removed whether or not the load worked, and the status note the load left
        // is cleared.
        std::remove(resume.c_str());
        lab.statusNote.clear();
    }
    // True only when an earlier lab was loaded back.
    return resumed;
}

// ---- reference windows and diagnosis ----

std::string usageNotesText() {
    return std::string(shortUsageNotes());
}

std::string referenceText() {
    return commandReferenceText();
}

// The command reference as rows: console title, view, syntax, meaning, example, key.
std::string referenceJson() {
    Json j;
    j.open('[');
    // Each row ends with the entry's key flag as a boolean.
    for (const CommandEntry& e : commandReference()) {
        j.open('[')
            .str(consoleTitle(e.console))
            .str(e.view)
            .str(e.syntax)
            .str(e.meaning)
            .str(e.example)
            .boolean(e.key)
            .close(']');
    }
    j.close(']');
    return j.text();
}

std::string pagesJson(int which) {
    Json j;
    j.open('[');
    // 8 selects the usage notes; any other number gives the theory pages.
    for (const TextPage& p : which == 8 ? usageNotePages() : theoryPages()) {
        j.open('[').str(p.title).str(p.text).close(']');
    }
    j.close(']');
    return j.text();
}

std::string experimentsJson() {
    Json j;
    j.open('[');
    for (const Experiment& e : experiments()) {
        // A missing instructions file gives an empty string instead of failing the whole list.
        const auto instructions =
            readReferenceText(experimentFile(kReferenceRoot, e, kInstructionsFile));
        j.open('{').key("name").str(e.name).key("title").str(e.title);
        j.key("instructions").str(instructions.value_or(""));
        // Paths inside the embedded tree, for later labCanvas calls.
        j.key("start").str(experimentFile(kReferenceRoot, e, kStartLab));
        j.key("solution").str(experimentFile(kReferenceRoot, e, kSolutionLab));
        j.close('}');
    }
    j.close(']');
    return j.text();
}

// The canvas a reference lab shows, for its diagram; "null" when it cannot be loaded.
std::string labCanvasJson(const std::string& file) {
    const auto canvas = labCanvas(file);
    if (!canvas) return "null";
    Json j;
    j.open('{');
    // A null store makes the port looks come from the canvas alone.
    canvasJson(j, *canvas, nullptr);
    j.close('}');
    return j.text();
}

// The same question and message texts as the desktop experiments window.
constexpr const char* kLoadQuestion = "装入参考实验会替换当前的网络图和全部配置，继续吗？";
constexpr const char* kNoReference = "找不到参考实验的文件目录: ";

// The experiment's start lab in place of the running lab.
void experimentLoad(int i) {
    const auto all = experiments();
    // An out-of-range index does nothing.
    if (i < 0 || static_cast<std::size_t>(i) >= all.size()) return;
    Lab& lab = page->lab;
    if (!lab.shell().confirm(kLoadQuestion)) return;
    if (loadLabFile(lab, experimentFile(kReferenceRoot, all[i], kStartLab)) &&
        lab.canvas.summaryVisible) {
        N12Click(lab);
    }
}

// The running lab scored against the experiment's exercise.
void experimentScore(int i) {
    const auto all = experiments();
    if (i < 0 || static_cast<std::size_t>(i) >= all.size()) return;
    Lab& lab = page->lab;
    const auto bytes = readReferenceText(experimentFile(kReferenceRoot, all[i], kExerciseFile));
    if (!bytes) {
        // The message names the embedded root, since the exercise file could not be read.
        lab.shell().message(std::string(kNoReference) + kReferenceRoot);
        return;
    }
    ScoreWindow result = scoreExercise(lab, exerciseLines(*bytes));
    // Shown only when scoring reports the result complete.
    result.visible = result.complete;
    lab.scoreWindow = std::move(result);
}

std::string diagnoseJson(const std::string& device, const std::string& target) {
    Lab& lab = page->lab;
    // The device name is upper-cased byte by byte, ASCII letters only: r1 becomes R1.
    std::string source = device;
    for (char& ch : source) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Kept in page->diagnosis so showHopAt can later step through its events.
    page->diagnosis = diagnose(lab, source, target);
    const Diagnosis& d = page->diagnosis;
    Json j;
    j.open('{');
    j.key("text").str(diagnosisText(d)).key("difference").str(d.difference);
    j.key("events").open('[');
    for (const real::Event& e : d.events) j.str(real::describe(e));
    j.close(']');
    j.close('}');
    return j.text();
}

// index and along refer to the events of the last diagnoseJson call.
void showHopAt(int index, double along) {
    Lab& lab = page->lab;
    showHop(lab.canvas, lab.store(), page->diagnosis.events, index, along);
}

std::string currentDevice() {
    const Lab& lab = page->lab;
    return lab.current(lab.activeKind);
}

}  // namespace

}  // namespace parlek

// Exposes each function to JavaScript under the given name; these names are what the page calls.
EMSCRIPTEN_BINDINGS(parlek_web) {
    using namespace emscripten;
    function("start", &parlek::start);
    function("state", &parlek::stateJson);
    function("command", &parlek::command);
    function("pressAt", &parlek::pressAt);
    function("moveTo", &parlek::moveTo);
    function("releaseAt", &parlek::releaseAt);
    function("doubleClickAt", &parlek::doubleClickAt);
    function("portTip", &parlek::portTip);
    function("deviceAt", &parlek::deviceAt);
    function("boxPress", &parlek::boxPress);
    function("boxMove", &parlek::boxMove);
    function("boxRelease", &parlek::boxRelease);
    function("boxText", &parlek::boxText);
    function("key", &parlek::key);
    function("text", &parlek::text);
    function("activate", &parlek::activate);
    function("consoleClosed", &parlek::consoleClosed);
    function("timer", &parlek::timer);
    function("windowClosed", &parlek::windowClosed);
    function("datagram", &parlek::datagram);
    function("toggleInput", &parlek::toggleInput);
    function("setWorkstationAddress", &parlek::setWorkstationAddress);
    function("persist", &parlek::persist);
    function("pageHide", &parlek::pageHide);
    function("openFile", &parlek::openFile);
    function("maxLabBytes", &parlek::maxLabBytes);
    function("takeSavedFile", &parlek::takeSavedFile);
    function("referenceText", &parlek::referenceText);
    function("usageNotes", &parlek::usageNotesText);
    function("reference", &parlek::referenceJson);
    function("pages", &parlek::pagesJson);
    function("experiments", &parlek::experimentsJson);
    function("labCanvas", &parlek::labCanvasJson);
    function("experimentLoad", &parlek::experimentLoad);
    function("experimentScore", &parlek::experimentScore);
    function("diagnose", &parlek::diagnoseJson);
    function("showHop", &parlek::showHopAt);
    function("currentDevice", &parlek::currentDevice);
}
