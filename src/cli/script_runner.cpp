/*
 * Runs a lab without a window from a text script: each line names a verb from a fixed table, and
 * the rest of the line reaches that verb's handler through an Args cursor inside a Call, which
 * also carries the lab, the headless shell and the output stream. ScriptRunner builds the shell
 * and lab together, starts the run, installs the classroom clock and lets timers settle. command()
 * then refreshes the store, finds the verb, runs it and, after `exit`, builds a fresh lab in the
 * same directory. Handlers report problems by throwing ScriptError, or UsageError, which command()
 * turns into a message ending with the verb's usage; run() stops at the first such error with 2.
 */
#include "cli/script_runner.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "classroom/self_test.h"
#include "classroom/teacher_link.h"
#include "console/line_discipline.h"
#include "engine/answer.h"
#include "engine/reachability.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/naming.h"
#include "model/text.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

namespace parlek {

namespace {

// The one exception run() catches; its text follows "line N: " on the error stream.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A line that does not fit its verb: the message gets the verb's usage from the table.
struct UsageError : ScriptError {
    // An empty detail yields the bare "usage: ..." message; any other yields "detail; usage: ...".
    explicit UsageError(const std::string& detail = {}) : ScriptError(detail) {}
};

// The words after the verb. A handler takes its flags first, then its words in order;
// rest() is what is left, blanks included.
class Args {
  public:
    explicit Args(std::string text) : text_(std::move(text)) {}

    // Takes a leading flag such as "--real" when it is there.
    bool flag(std::string_view name) {
        // The whole first word is compared, so "--realx" does not match "--real"; the word is
        // consumed only on a match.
        if (nextWord() != name) return false;
        word();
        return true;
    }

    // Takes the text up to the next blank.
    std::string word() {
        // Splits at the first blank only, so doubled blanks give empty words: "a  b" yields "a",
        // "", then "b"; the last word takes all that is left and empties the text.
        const auto p = text_.find(' ');
        std::string w = text_.substr(0, p);
        text_ = p == std::string::npos ? std::string() : text_.substr(p + 1);
        return w;
    }

    const std::string& rest() const { return text_; }

  private:
    std::string_view nextWord() const { return std::string_view(text_).substr(0, text_.find(' ')); }

    std::string text_;
};

// What a verb's handler works on.
struct Call {
    Lab& lab;
    HeadlessShell& shell;
    std::ostream& out;
    // Held by value and moved in, so each handler consumes the words after the verb from its own
    // cursor.
    Args args;
    // Set by a verb that ends the program: the run goes on with the next start.
    bool restart = false;
};

// Printed texts use LF line ends.
std::string lf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; "a\r\nb\r" becomes "a\nb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// A missing argument is a usage error.
const std::string& required(const std::string& argument) {
    // Returns its argument so checks can wrap a value inline; an empty argument throws a bare
    // UsageError, so the message is just the verb's usage.
    if (argument.empty()) throw UsageError();
    return argument;
}

ConsoleKind consoleKind(const std::string& word) {
    if (word == "router") return ConsoleKind::Router;
    if (word == "switch") return ConsoleKind::Switch;
    if (word == "host") return ConsoleKind::Host;
    // An empty word gives the plain usage; an unknown one is named in the message.
    throw UsageError(word.empty() ? std::string() : "unknown console '" + word + "'");
}

// A dialog answer: relative names are taken in the program directory, so a script's
// files stay with its run.
std::string dialogAnswer(const Lab& lab, const std::string& file) {
    // required runs first, so front() never sees an empty name; a leading '/' keeps the path as
    // given, any other name goes through lab.filePath.
    return required(file).front() == '/' ? file : lab.filePath(file);
}

// Keys go to the active console, which must be open.
ConsoleKind typingConsole(Lab& lab) {
    // Only the active console is checked; keys never go to another open console.
    if (!lab.console(lab.activeKind).visible) throw ScriptError("no console is open");
    return lab.activeKind;
}

// The window offers no gesture on an item it does not show.
void requireShown(const Lab& lab, const std::string& name) {
    if (!lab.canvas.visible(name)) throw ScriptError("'" + name + "' is not shown on the canvas");
}

int number(const std::string& text, const char* what) {
    long long v = 0;
    // The range of ±100000 keeps the cast to int exact; values outside it, or text that is not a
    // number, are usage errors naming the field.
    if (!parseInt(required(text), v) || v < -100000 || v > 100000) {
        throw UsageError(std::string("bad ") + what + " '" + text + "'");
    }
    return static_cast<int>(v);
}

void addDevice(Call& c) {
    using AddCommand = void (*)(Lab&);
    // The whole rest of the line must equal a kind exactly, so trailing words or blanks make it a
    // usage error.
    static constexpr std::pair<std::string_view, AddCommand> kKinds[] = {
        {"router", [](Lab& lab) { addRouter(lab); }},
        {"switch", [](Lab& lab) { addSwitch(lab); }},
        {"l3switch", [](Lab& lab) { addL3Switch(lab); }},
        {"host", [](Lab& lab) { addHost(lab); }},
        {"cloud", [](Lab& lab) { addCloud(lab); }},
        {"all", [](Lab& lab) { addAll(lab); }},
    };
    for (const auto& [kind, addCommand] : kKinds) {
        if (c.args.rest() == kind) return addCommand(c.lab);
    }
    throw UsageError();
}

void deleteItem(Call& c) {
    requireShown(c.lab, required(c.args.rest()));
    rightPress(c.lab, c.args.rest());
}

void clickPorts(Call& c, int count) {
    std::vector<std::string> ports;
    // All words are taken and the line checked for extra text before anything is clicked; a
    // failing second click of `cable` leaves the first click done.
    for (int i = 0; i < count; ++i) ports.push_back(required(c.args.word()));
    if (!c.args.rest().empty()) throw UsageError("unexpected '" + c.args.rest() + "'");
    for (const auto& port : ports) {
        requireShown(c.lab, port);
        if (!clickItem(c.lab, port)) throw ScriptError("'" + port + "' cannot be clicked");
    }
}

void unplugPort(Call& c) {
    const std::string& port = required(c.args.rest());
    // The first three characters of the port id are taken as its device; the port must also pass
    // isPortId and have a point, and that device must be a router or switch.
    const std::string device = port.substr(0, 3);
    const auto point = portPoint(port);
    const DeviceKind kind = deviceKind(device);
    if (!point || !isPortId(port) || (kind != DeviceKind::Router && kind != DeviceKind::Switch)) {
        throw UsageError("'" + port + "' is not a router or switch port");
    }
    requireShown(c.lab, device);
    // A press at the port's point followed by a release on the same device.
    pressItem(c.lab, device, point->x, point->y);
    releaseItem(c.lab, device);
}

void pressDevice(Call& c) {
    requireShown(c.lab, required(c.args.rest()));
    pressItem(c.lab, c.args.rest(), 0, 0);
}

void moveBy(Call& c) {
    const std::string name = required(c.args.word());
    const int dx = number(c.args.word(), "DX");
    // DY is the rest of the line, so "move X 5 6 7" fails as a bad DY "6 7".
    const int dy = number(c.args.rest(), "DY");
    requireShown(c.lab, name);
    // A drag is press, move and release at the item; a host or cloud then also gets clickPort,
    // while an annotation box fails isDevice and gets no click.
    pressItem(c.lab, name, 0, 0);
    moveItem(c.lab, name, dx, dy);
    releaseItem(c.lab, name);
    const DeviceKind kind = deviceKind(name);
    if (isDevice(name) && (kind == DeviceKind::Host || kind == DeviceKind::Cloud)) {
        clickPort(c.lab, name);
    }
}

void doubleClickDevice(Call& c) {
    const std::string& name = required(c.args.rest());
    if (!isDevice(name) || deviceKind(name) == DeviceKind::Cloud) {
        throw UsageError("'" + name + "' is not a router, switch or host");
    }
    requireShown(c.lab, name);
    // A double-click: its first click ends a pending cabling pick on a host.
    if (deviceKind(name) == DeviceKind::Host) {
        clickItem(c.lab, name);
    } else {
        pressItem(c.lab, name, 0, 0);
        releaseItem(c.lab, name);
    }
    // The console is opened only after the click or press and release above.
    c.lab.openDevice(name);
}

void activateConsole(Call& c) {
    // An unknown word throws before visibility is checked, so the message names the word rather
    // than a closed console.
    const ConsoleKind kind = consoleKind(c.args.rest());
    if (!c.lab.console(kind).visible) {
        throw ScriptError("the " + c.args.rest() + " console is not open");
    }
    c.lab.activate(kind);
}

void typeLine(Call& c, bool enter) {
    const ConsoleKind kind = typingConsole(c.lab);
    // The text is typed exactly, blanks included.
    typeText(c.lab, kind, c.args.rest());
    if (enter) typeKey(c.lab, kind, *keyByName("Enter"));
}

// One item of `burst`: a key name of more than one character ("Enter", "Ctrl+Z"),
// otherwise text typed character by character; "*N" after it repeats it N times.
std::vector<std::pair<KeyStroke, char>> burstKeys(const std::string& item) {
    std::string name = item;
    long long count = 1;
    // `star > 0` keeps a leading '*' as text; when the text after the last '*' is no number the
    // whole item is typed: "Backspace*3" gives three Backspace strokes, "a*b" types a, *, b;
    // counts outside 1 to 1000 are usage errors.
    if (const auto star = item.rfind('*'); star != std::string::npos && star > 0) {
        long long n = 0;
        if (parseInt(item.substr(star + 1), n)) {
            if (n < 1 || n > 1000) throw UsageError("bad repeat count in '" + item + "'");
            name = item.substr(0, star);
            count = n;
        }
    }
    std::vector<std::pair<KeyStroke, char>> keys;
    // Only names longer than one character are looked up as keys, so "a" is typed as a character,
    // and an unknown longer name is typed character by character: "ab*2" gives a, b, a, b.
    const auto named = name.size() > 1 ? keyByName(name) : std::nullopt;
    for (long long i = 0; i < count; ++i) {
        if (named) {
            keys.emplace_back(*named, '\0');
            continue;
        }
        for (char ch : name) {
            const KeyStroke k = keyForChar(ch);
            // A zero virtual key marks a character with no key; the character itself travels with
            // its stroke.
            if (k.vk == 0) throw UsageError("cannot type '" + item + "'");
            keys.emplace_back(k, ch);
        }
    }
    return keys;
}

// Keys MS ms of virtual time apart: timers that fall due between them fire, but no key
// waits for the console to come to rest.
void burst(Call& c) {
    const int ms = number(c.args.word(), "MS");
    if (ms < 0 || c.args.rest().empty()) throw UsageError();
    std::vector<std::pair<KeyStroke, char>> keys;
    // Every item is converted, and the console checked, before any key is typed, so a bad item
    // fails the line with nothing typed; empty words from doubled blanks are skipped.
    while (!c.args.rest().empty()) {
        const std::string item = c.args.word();
        if (item.empty()) continue;
        for (const auto& k : burstKeys(item)) keys.push_back(k);
    }
    const ConsoleKind kind = typingConsole(c.lab);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Time advances only between keys: 3 keys at MS 50 advance 100 ms in all, then run() lets
        // the timers settle.
        if (i > 0) c.shell.advance(ms);
        typeKey(c.lab, kind, keys[i].first, keys[i].second);
    }
}

void pressKey(Call& c) {
    const auto stroke = keyByName(required(c.args.rest()));
    if (!stroke) throw UsageError("unknown key '" + c.args.rest() + "'");
    typeKey(c.lab, typingConsole(c.lab), *stroke);
}

void waitFor(Call& c) {
    long long ms = 0;
    // Unlike number(), the wait has no upper bound beyond long long.
    if (!parseInt(required(c.args.rest()), ms) || ms < 0) {
        throw UsageError("bad milliseconds '" + c.args.rest() + "'");
    }
    c.shell.advance(ms);
}

void fileCommand(Call& c, void (*menuCommand)(WorkspaceContext&)) {
    // The answer is handed to the shell before the menu command runs, so the command's file dialog
    // finds it waiting.
    c.shell.answerFileDialog(dialogAnswer(c.lab, c.args.rest()));
    menuCommand(c.lab);
}

void getValue(Call& c) {
    const std::string section = c.args.word();
    if (section.empty() || c.args.rest().empty()) throw UsageError();
    c.out << c.lab.store().read(section, c.args.rest()) << '\n';
}

void setValue(Call& c) {
    const std::string section = c.args.word();
    const std::string& assignment = c.args.rest();
    const auto eq = assignment.find('=');
    // An '=' at position 0 would mean an empty key; the value may be empty, and "set S a b=1"
    // writes key "a b" with value "1".
    if (section.empty() || eq == std::string::npos || eq == 0) throw UsageError();
    // The write happens inside a Store::Batch that lives until the handler returns.
    Store::Batch batch(c.lab.store());
    if (!c.lab.store().write(section, assignment.substr(0, eq), assignment.substr(eq + 1))) {
        throw ScriptError("the store refused the key or value");
    }
}

void pingFrom(Call& c, bool withReason) {
    // --real asks the packet engine whatever parlek.conf says.
    const bool real = c.args.flag("--real");
    const std::string device = required(c.args.word());
    const std::string& address = c.args.rest();
    if (!isDevice(device) || deviceKind(device) == DeviceKind::Cloud) {
        throw UsageError("'" + device + "' is not a router, switch or host");
    }
    required(address);
    const DeviceKind kind = deviceKind(device);
    // The device's kind selects its console, whose current device is set and made active before
    // the answer is computed.
    const ConsoleKind console = kind == DeviceKind::Router   ? ConsoleKind::Router
                                : kind == DeviceKind::Switch ? ConsoleKind::Switch
                                                             : ConsoleKind::Host;
    c.lab.current(console) = device;
    c.lab.activeKind = console;
    Store::Batch batch(c.lab.store());
    if (real) {
        const real::Result r = realReaches(c.lab, address);
        c.out << (r.reachable ? "true" : "false") << '\n';
        if (withReason) {
            for (const real::Event& e : r.events) c.out << real::describe(e) << '\n';
            // The real answer prints its events one a line, and whyNot only when there are no
            // events.
            if (r.events.empty() && !r.whyNot.empty()) c.out << r.whyNot << '\n';
        }
        return;
    }
    c.out << (reaches(c.lab, address) ? "true" : "false") << '\n';
    // The reason is whatever the search recorded during this reaches call.
    if (withReason) c.out << c.lab.search.reason << '\n';
}

void printTranscript(Call& c) {
    const std::string* t = c.lab.transcript(required(c.args.rest()));
    if (t == nullptr) throw ScriptError("no transcript for '" + c.args.rest() + "'");
    c.out << lf(*t) << '\n';
}

void printCaption(Call& c) {
    // "main" prints mainCaption(); any other word must name a console kind.
    if (c.args.rest() == "main") {
        c.out << mainCaption() << '\n';
    } else {
        c.out << c.lab.console(consoleKind(c.args.rest())).caption << '\n';
    }
}

constexpr bool kPrints = true;
constexpr bool kQuiet = false;

// A plain function pointer, so the table uses lambdas without captures for verbs that need a fixed
// argument.
struct Verb {
    std::string_view name;
    // What follows the name; a flag goes first, in brackets: "[--real] NAME ADDRESS".
    std::string_view usage;
    // Whether the verb writes to the output; echo shows such lines.
    bool prints;
    std::string_view meaning;
    void (*run)(Call&);
};

// The script verbs, in the order of the README's table.
constexpr Verb kVerbs[] = {
    {"add", "router|switch|l3switch|host|cloud|all", kQuiet,
     "the add commands of the menu; `all` places every device", addDevice},
    {"delete", "NAME", kQuiet, "right-button deletion of a device or annotation box, confirmed",
     deleteItem},
    {"click", "PORT", kQuiet,
     "click on a port picture (router or switch port id), a host or the cloud",
     [](Call& c) { clickPorts(c, 1); }},
    {"cable", "A B", kQuiet, "`click A` then `click B`", [](Call& c) { clickPorts(c, 2); }},
    {"unplug", "PORT", kQuiet, "left press in the unplug zone of PORT on its router or switch",
     unplugPort},
    {"press", "NAME", kQuiet, "left press on a device picture outside any zone", pressDevice},
    {"move", "NAME DX DY", kQuiet, "drag a device or annotation box by DX, DY pixels", moveBy},
    {"canvas", "", kQuiet, "click on the empty canvas", [](Call& c) { canvasClick(c.lab); }},
    {"open", "NAME", kQuiet, "double-click a device: binds and activates its console",
     doubleClickDevice},
    {"activate", "router|switch|host", kQuiet, "activate that console window again",
     activateConsole},
    {"close", "router|switch|host", kQuiet, "close that console window",
     [](Call& c) { c.lab.shell().closeConsole(consoleKind(c.args.rest())); }},
    {">", "TEXT", kQuiet,
     "type TEXT key by key into the active console as a keyboard would (a `?` is Shift+/), "
     "press Enter",
     [](Call& c) { typeLine(c, true); }},
    {"type", "TEXT", kQuiet, "as `>`, without Enter", [](Call& c) { typeLine(c, false); }},
    {"key", "NAME", kQuiet,
     "one key: Enter Tab Backspace Space Up Down Delete Break Shift Ctrl Alt /, a letter or "
     "digit, F1 to F12; `Ctrl+`, `Shift+`, `Alt+` in front hold modifiers (`Ctrl+Break`)",
     pressKey},
    {"burst", "MS KEY...", kQuiet,
     "keys MS ms of virtual time apart, without waiting for the console between them: a key "
     "name such as `Enter`, `Ctrl+Z` or `Backspace*3` (`*N` repeats), or text typed character "
     "by character",
     burst},
    {"wait", "MS", kQuiet, "advance virtual time by MS milliseconds", waitFor},
    {"save", "FILE", kQuiet,
     "the save command, its dialog answered with FILE (relative to the program directory)",
     [](Call& c) { fileCommand(c, N4Click); }},
    {"load", "FILE", kQuiet,
     "the load command, its dialog answered with FILE (relative to the program directory)",
     [](Call& c) { fileCommand(c, N3Click); }},
    {"undo", "", kQuiet, "the undo command", [](Call& c) { N5Click(c.lab); }},
    {"exit", "", kQuiet,
     "the exit command; the run goes on as the next start of the program in the same "
     "directory",
     [](Call& c) {
         N6Click(c.lab);
         // Set after N6Click, so command() builds the new lab only once the handler has returned.
         c.restart = true;
     }},
    {"clear-view", "", kQuiet, "the clearing of the canvas, confirmed",
     [](Call& c) { N2Click(c.lab); }},
    {"clear-config", "", kQuiet, "the clearing of the configuration, confirmed",
     [](Call& c) { N16Click(c.lab); }},
    {"score", "", kPrints,
     "the self-test; print the score pane, one line per line (its last line is `sum:=N`)",
     [](Call& c) {
         // The self-test runs first and fills the score window whose lines are printed.
         aa1Click(c.lab);
         for (const std::string& score : c.lab.scoreWindow.scores) c.out << score << '\n';
     }},
    {"screen", "router|switch|host", kPrints, "print that console's whole screen text",
     [](Call& c) { c.out << lf(c.lab.screen(consoleKind(c.args.rest())).text()) << '\n'; }},
    {"transcript", "NAME", kPrints, "print the saved transcript of device NAME", printTranscript},
    {"caption", "router|switch|host|main", kPrints, "print that window's caption", printCaption},
    {"get", "SECTION KEY", kPrints,
     "print the value (KEY is the rest of the line, blanks included)", getValue},
    {"set", "SECTION KEY=VALUE", kQuiet, "write a value (the key may hold blanks)", setValue},
    {"dump", "", kPrints, "print the store file",
     [](Call& c) {
         // The store is flushed first; its serialized text is printed as is, with no newline
         // added.
         c.lab.store().flush();
         c.out << c.lab.store().serialize();
     }},
    {"ping", "[--real] NAME ADDRESS", kPrints,
     "print `true` or `false`: reachability from device NAME, set as the self-test sets its "
     "source, answered as the setting `reachability` says; `--real`: by the packet engine",
     [](Call& c) { pingFrom(c, false); }},
    {"trace", "[--real] NAME ADDRESS", kPrints,
     "as `ping`, then the recorded reason of the answer on the next line; with `--real`, the "
     "packet engine's events, one a line",
     [](Call& c) { pingFrom(c, true); }},
    {"status", "", kPrints, "print the status note of the last workspace action",
     [](Call& c) { c.out << c.lab.statusNote << '\n'; }},
    {"messages", "", kPrints,
     "print the message boxes shown since the last `messages`, one per line",
     [](Call& c) {
         // takeMessages empties the list, so each message box is printed once.
         for (const auto& m : c.shell.takeMessages()) c.out << m << '\n';
     }},
};

// Exact, case-sensitive comparison of the first word; a name not in the table gives null.
const Verb* findVerb(std::string_view name) {
    for (const Verb& v : kVerbs) {
        if (v.name == name) return &v;
    }
    return nullptr;
}

std::string usageOf(const Verb& v) {
    // "move" with "NAME DX DY" gives "move NAME DX DY"; an empty usage adds no trailing blank, so
    // "canvas" stays "canvas".
    return std::string(v.name) + (v.usage.empty() ? "" : " ") + std::string(v.usage);
}

// A table cell: a bar would end the cell.
std::string cell(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Escapes each bar with a backslash: "router|switch" becomes "router\|switch".
        if (ch == '|') out += '\\';
        out += ch;
    }
    return out;
}

}  // namespace

ScriptRunner::ScriptRunner(const std::string& programDir, std::ostream& out, bool echo)
    : out_(out), programDir_(programDir), echo_(echo) {
    // The first lab is started at once, so run() can follow the constructor directly.
    start();
}

void ScriptRunner::start() {
    // The old lab goes before its shell is replaced, since each lab is built with the shell's
    // pointer; the new shell then exists before the new lab is made.
    lab_.reset();
    shell_ = std::make_unique<HeadlessShell>();
    lab_ = std::make_unique<Lab>(programDir_, shell_.get());
    shell_->attach(*lab_);
    startRun(*lab_);
    // As teacher_link.h requires, the clock is installed after startRun, and the timers settle
    // before the first command.
    installClassroom(*lab_);
    shell_->settle();
}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // CRLF scripts lose the CR; blank lines and lines whose very first character is '#' are
        // skipped but still counted, so error numbers match the file, while an indented '#' line
        // is read as a command.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim(line).empty() || line.front() == '#') continue;
        try {
            command(line);
            // Every command is followed by settling the timers, and a failure to settle fails the
            // line.
            if (!shell_->settle()) throw ScriptError("timers never came to rest");
        } catch (const ScriptError& e) {
            // Output is flushed before the error so the two streams stay in order.
            out_.flush();
            err << "line " << number << ": " << e.what() << '\n';
            return 2;
        }
    }
    out_.flush();
    return 0;
}

void ScriptRunner::command(const std::string& line) {
    Args args(line);
    const std::string name = args.word();
    const Verb* verb = findVerb(name);
    if (verb == nullptr) throw ScriptError("unknown command '" + name + "'");
    // Only printing verbs are echoed, before they run, so their answers and errors follow the
    // echoed line.
    if (echo_ && verb->prints) out_ << "$ " << line << '\n';
    // Each command is an event of its own, like a key or a tick in the window: it sees
    // sim.ini as it is now, also when another program replaced or deleted it.
    lab_->store().refresh();
    Call call{*lab_, *shell_, out_, std::move(args)};
    try {
        verb->run(call);
    } catch (const UsageError& e) {
        const std::string detail = e.what();
        // Only UsageError is rewritten here, gaining the verb's usage; other ScriptErrors reach
        // run() unchanged.
        throw ScriptError((detail.empty() ? "" : detail + "; ") + "usage: " + usageOf(*verb));
    }
    // A new start happens only when the handler returned normally.
    if (call.restart) start();
}

void ScriptRunner::printVerbTable(std::ostream& out) {
    out << "| Command | Meaning |\n|---|---|\n";
    for (const Verb& v : kVerbs) {
        out << "| `" << cell(usageOf(v)) << "` | " << cell(v.meaning) << " |\n";
    }
    // After the table, one sentence names the printing verbs in table order, separated by ", ".
    out << "\nWith `--echo`, every line of a verb that prints is written before its answer:";
    const char* separator = " ";
    for (const Verb& v : kVerbs) {
        if (!v.prints) continue;
        out << separator << '`' << v.name << '`';
        separator = ", ";
    }
    out << ".\n";
}

}  // namespace parlek
