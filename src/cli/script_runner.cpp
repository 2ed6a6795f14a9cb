#include "cli/script_runner.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "classroom/self_test.h"
#include "console/line_discipline.h"
#include "engine/answer.h"
#include "model/lab.h"
#include "model/naming.h"
#include "model/text.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/headless_shell.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"
#include "workspace/startup.h"

namespace parlek {

namespace {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Printed texts use LF line ends.
std::string lf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

ConsoleKind consoleKind(const std::string& word) {
    if (word == "router") return ConsoleKind::Router;
    if (word == "switch") return ConsoleKind::Switch;
    if (word == "host") return ConsoleKind::Host;
    throw ScriptError("expected router, switch or host, got '" + word + "'");
}

// Splits off the first blank-separated word.
std::string word(std::string& rest) {
    const auto p = rest.find(' ');
    std::string w = rest.substr(0, p);
    rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
    return w;
}

// A dialog answer: relative names are taken in the program directory, so a script's
// files stay with its run.
std::string dialogAnswer(const Lab& lab, const std::string& file) {
    if (file.empty()) throw ScriptError("a file name is needed");
    return file.front() == '/' ? file : lab.filePath(file);
}

const char* kindName(ConsoleKind kind) {
    switch (kind) {
        case ConsoleKind::Router:
            return "router";
        case ConsoleKind::Switch:
            return "switch";
        case ConsoleKind::Host:
            break;
    }
    return "host";
}

// Keys go to the active console, which must be open.
ConsoleKind typingConsole(Lab& lab) {
    if (!lab.console(lab.activeKind).visible) throw ScriptError("no console is open");
    return lab.activeKind;
}

// Entering a line needs the session that processes it.
void requireSession(const Lab& lab, ConsoleKind kind) {
    if (!lab.sessions[static_cast<std::size_t>(kind)]) {
        throw ScriptError(std::string("the ") + kindName(kind) + " session is not available yet");
    }
}

// The window offers no gesture on an item it does not show.
void requireShown(const Lab& lab, const std::string& name) {
    if (!lab.canvas.visible(name)) throw ScriptError("'" + name + "' is not shown on the canvas");
}

int number(const std::string& text, const char* what) {
    long long v = 0;
    if (!parseInt(text, v) || v < -100000 || v > 100000) {
        throw ScriptError(std::string("bad ") + what + " '" + text + "'");
    }
    return static_cast<int>(v);
}

}  // namespace

ScriptRunner::ScriptRunner(const std::string& programDir, std::ostream& out)
    : out_(out), programDir_(programDir) {
    start();
}

void ScriptRunner::start() {
    lab_.reset();
    shell_ = std::make_unique<HeadlessShell>();
    lab_ = std::make_unique<Lab>(programDir_, shell_.get());
    shell_->attach(*lab_);
    startRun(*lab_);
    shell_->settle();
}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty() || line.front() == '#') continue;
        try {
            command(line);
            if (!shell_->settle()) throw ScriptError("timers never came to rest");
        } catch (const ScriptError& e) {
            out_.flush();
            err << "line " << number << ": " << e.what() << '\n';
            return 2;
        }
    }
    out_.flush();
    return 0;
}

void ScriptRunner::command(const std::string& line) {
    Lab& lab = *lab_;
    std::string rest = line;
    const std::string verb = word(rest);

    if (verb == "add") {
        if (rest == "router") {
            addRouter(lab);
        } else if (rest == "switch") {
            addSwitch(lab);
        } else if (rest == "l3switch") {
            addL3Switch(lab);
        } else if (rest == "host") {
            addHost(lab);
        } else if (rest == "cloud") {
            addCloud(lab);
        } else if (rest == "all") {
            addAll(lab);
        } else {
            throw ScriptError("add needs router, switch, l3switch, host, cloud or all");
        }
    } else if (verb == "delete") {
        requireShown(lab, rest);
        rightPress(lab, rest);
    } else if (verb == "click" || verb == "cable") {
        std::vector<std::string> ports{word(rest)};
        if (verb == "cable") ports.push_back(word(rest));
        if (!rest.empty()) throw ScriptError(verb + ": unexpected '" + rest + "'");
        for (const auto& port : ports) {
            requireShown(lab, port);
            if (!clickItem(lab, port)) throw ScriptError("'" + port + "' cannot be clicked");
        }
    } else if (verb == "unplug") {
        const std::string device = rest.substr(0, 3);
        const auto point = portPoint(rest);
        const DeviceKind kind = deviceKind(device);
        if (!point || !isPortId(rest) ||
            (kind != DeviceKind::Router && kind != DeviceKind::Switch)) {
            throw ScriptError("unplug needs a router or switch port");
        }
        requireShown(lab, device);
        pressItem(lab, device, point->x, point->y);
        releaseItem(lab, device);
    } else if (verb == "press") {
        requireShown(lab, rest);
        pressItem(lab, rest, 0, 0);
    } else if (verb == "move") {
        const std::string name = word(rest);
        const int dx = number(word(rest), "DX");
        const int dy = number(rest, "DY");
        requireShown(lab, name);
        pressItem(lab, name, 0, 0);
        moveItem(lab, name, dx, dy);
        releaseItem(lab, name);
        const DeviceKind kind = deviceKind(name);
        if (isDevice(name) && (kind == DeviceKind::Host || kind == DeviceKind::Cloud)) {
            clickPort(lab, name);
        }
    } else if (verb == "canvas") {
        canvasClick(lab);
    } else if (verb == "open") {
        if (!isDevice(rest) || deviceKind(rest) == DeviceKind::Cloud) {
            throw ScriptError("open needs a router, switch or host");
        }
        requireShown(lab, rest);
        // A double-click: its first click ends a pending cabling pick on a host.
        if (deviceKind(rest) == DeviceKind::Host) {
            clickItem(lab, rest);
        } else {
            pressItem(lab, rest, 0, 0);
            releaseItem(lab, rest);
        }
        lab.openDevice(rest);
    } else if (verb == "activate") {
        const ConsoleKind kind = consoleKind(rest);
        if (!lab.console(kind).visible) throw ScriptError("the " + rest + " console is not open");
        lab.activate(kind);
    } else if (verb == "close") {
        const ConsoleKind kind = consoleKind(rest);
        lab.shell().closeConsole(kind);
    } else if (verb == ">" || verb == "type") {
        const ConsoleKind kind = typingConsole(lab);
        if (verb == ">") requireSession(lab, kind);
        // The text is typed exactly, blanks included.
        typeText(lab, kind, line.size() > verb.size() + 1 ? line.substr(verb.size() + 1) : "");
        if (verb == ">") typeKey(lab, kind, *keyByName("Enter"));
    } else if (verb == "key") {
        const auto stroke = keyByName(rest);
        if (!stroke) throw ScriptError("unknown key '" + rest + "'");
        const ConsoleKind kind = typingConsole(lab);
        if (rest == "Enter") requireSession(lab, kind);
        typeKey(lab, kind, *stroke);
    } else if (verb == "get") {
        const std::string section = word(rest);
        if (section.empty() || rest.empty()) throw ScriptError("get needs SECTION KEY");
        out_ << lab.store().read(section, rest) << '\n';
    } else if (verb == "set") {
        const std::string section = word(rest);
        const auto eq = rest.find('=');
        if (section.empty() || eq == std::string::npos || eq == 0) {
            throw ScriptError("set needs SECTION KEY=VALUE");
        }
        Store::Batch batch(lab.store());
        if (!lab.store().write(section, rest.substr(0, eq), rest.substr(eq + 1))) {
            throw ScriptError("the store refused the key or value");
        }
    } else if (verb == "dump") {
        lab.store().flush();
        out_ << lab.store().serialize();
    } else if (verb == "ping" || verb == "trace") {
        // --real asks the packet engine whatever parlek.conf says.
        std::string device = word(rest);
        const bool real = device == "--real";
        if (real) device = word(rest);
        if (!isDevice(device) || deviceKind(device) == DeviceKind::Cloud || rest.empty()) {
            throw ScriptError(verb + " needs a router, switch or host and an address");
        }
        const DeviceKind kind = deviceKind(device);
        const ConsoleKind console = kind == DeviceKind::Router   ? ConsoleKind::Router
                                    : kind == DeviceKind::Switch ? ConsoleKind::Switch
                                                                 : ConsoleKind::Host;
        lab.current(console) = device;
        lab.activeKind = console;
        Store::Batch batch(lab.store());
        if (real) {
            const real::Result r = realReaches(lab, rest);
            out_ << (r.reachable ? "true" : "false") << '\n';
            if (verb == "trace") {
                for (const real::Event& e : r.events) out_ << real::describe(e) << '\n';
                if (r.events.empty() && !r.whyNot.empty()) out_ << r.whyNot << '\n';
            }
        } else {
            out_ << (reaches(lab, rest) ? "true" : "false") << '\n';
            if (verb == "trace") out_ << lab.search.reason << '\n';
        }
    } else if (verb == "screen") {
        out_ << lf(lab.screen(consoleKind(rest)).text()) << '\n';
    } else if (verb == "transcript") {
        const std::string* t = lab.transcript(rest);
        if (t == nullptr) throw ScriptError("no transcript for '" + rest + "'");
        out_ << lf(*t) << '\n';
    } else if (verb == "caption") {
        if (rest == "main") {
            out_ << mainCaption() << '\n';
        } else {
            out_ << lab.console(consoleKind(rest)).caption << '\n';
        }
    } else if (verb == "messages") {
        for (const auto& m : shell_->takeMessages()) out_ << m << '\n';
    } else if (verb == "wait") {
        long long ms = 0;
        if (!parseInt(rest, ms) || ms < 0) throw ScriptError("wait needs milliseconds");
        shell_->advance(ms);
    } else if (verb == "save" || verb == "load") {
        shell_->answerFileDialog(dialogAnswer(lab, rest));
        if (verb == "save") {
            N4Click(lab);
        } else {
            N3Click(lab);
        }
    } else if (verb == "undo") {
        N5Click(lab);
    } else if (verb == "exit") {
        // The program ends; the run goes on as the next start of the program in the
        // same directory, so that a script can take the snapshot back.
        N6Click(lab);
        start();
    } else if (verb == "clear-view") {
        N2Click(lab);
    } else if (verb == "clear-config") {
        N16Click(lab);
    } else if (verb == "score") {
        aa1Click(lab);
        for (const std::string& score : lab.scoreWindow.scores) out_ << score << '\n';
    } else {
        throw ScriptError("unknown command '" + verb + "'");
    }
}

}  // namespace parlek
