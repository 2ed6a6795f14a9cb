/*
 * Builds the command reference once from a fixed list of headings, the console keys and each
 * console's command tables, and renders it as text. build walks the headings in order; for each it
 * adds that heading's keys, then every row of the named table whose example starts with one of the
 * heading's prompts. commandReference keeps the result in a function-local static, and
 * commandReferenceText prints it, opening a heading whenever console or view differs from the
 * previous entry, which relies on the grouping build produced.
 */
#include "reference/command_reference.h"

#include <array>
#include <vector>

#include "console/command_row.h"
#include "host/session.h"
#include "router/session.h"
#include "switch/session.h"

namespace parlek {

namespace {

// Short names keep each row of kGroups and kKeys on one line.
constexpr RefConsole R = RefConsole::Router;
constexpr RefConsole S = RefConsole::Switch;
constexpr RefConsole H = RefConsole::Host;

// A heading of the reference: the keys filed under it, then the rows of one table of its
// console whose example is typed behind one of its prompts (every row when none is
// given). A command's view is nothing but the prompt it is typed behind, so the rows'
// examples place them; what a row says comes from the row itself.
struct Group {
    RefConsole console;
    // Becomes the view of every entry under this heading and is matched against KeyEntry::group.
    std::string_view title;
    std::string_view table;  // empty: keys only
    // Up to two prompt prefixes; an unused slot stays empty, and with both empty the heading takes
    // every row of its table.
    std::array<std::string_view, 2> prompts{};
};

// The order the window shows them.
constexpr Group kGroups[] = {
    {R, "用户视图  <Quidway>", "into", {"<Quidway>", "password:"}},
    {R, "系统视图  [Quidway]", "into", {"[Quidway]"}},
    {R, "显示命令  (系统视图和各子视图)", "display"},
    {R, "以太网接口视图  [Quidway-Ethernet0]", "into", {"[Quidway-Ethernet0]"}},
    {R, "串口视图  [Quidway-Serial0]", "into", {"[Quidway-Serial0]"}},
    {R, "子接口视图  [Quidway-Ethernet0.1]", "into", {"[Quidway-Ethernet0."}},
    {R, "RIP 视图  [Quidway-rip]", "into", {"[Quidway-rip]"}},
    {R, "OSPF 视图  [Quidway-ospf]", "into", {"[Quidway-ospf]"}},
    {R, "ACL 视图  [Quidway-acl-101]", "into", {"[Quidway-acl-"}},
    {R, "用户界面视图  [Quidway-ui-vty0-4]", "into", {"[Quidway-ui-vty0-"}},
    {R, "远程登录", "telnet"},
    {R, "TFTP 下载对话", "into", {"tftp server ip address:", "flash name:"}},
    {R, "Boot 菜单", "boot"},
    {R, "ROM 监控  rommon>", "into", {"rommon>"}},
    {R, "按键", ""},

    {S, "用户视图  <Quidway>", "swto", {"<Quidway>", "password:"}},
    {S, "系统视图  [Quidway]", "swto", {"[Quidway]"}},
    {S, "显示命令  (任何视图)", "display"},
    {S, "VLAN 视图  [Quidway-vlan2]", "swto", {"[Quidway-vlan"}},
    {S, "端口视图  [Quidway-Ethernet0/3]", "swto", {"[Quidway-Ethernet0/"}},
    {S, "VLAN 接口视图  [Quidway-Vlan-interface2]", "swto", {"[Quidway-Vlan-interface"}},
    {S, "用户界面视图  [Quidway-ui-vty0-4]", "swto", {"[Quidway-ui-vty0-"}},
    {S, "远程登录", "telnet"},
    {S, "按键", ""},

    {H, "登录  PCA login:", "host", {"PCA login:", "password: "}},
    {H, "命令提示符  [root@PCA root]#", "host", {"[root@PCA root]#", "ROA vty password: "}},
    {H, "按键", ""},
};

// Keys of the console windows: no table row answers them, the line discipline does.
struct KeyEntry {
    RefConsole console;
    // Must equal the title of a kGroups heading of the same console, or build never emits the key.
    std::string_view group;
    std::string_view syntax;
    std::string_view meaning;
    std::string_view key;  // as the line discipline names it
};

constexpr KeyEntry kKeys[] = {
    {R, "Boot 菜单", "Ctrl+B", "重启提示出现后按 Ctrl+B，要求输入 BootRom 密码", "Ctrl+B"},
    {R, "ROM 监控  rommon>", "Ctrl+Break", "进入 ROM 监控状态(Ctrl+Delete 相同)", "Ctrl+Break"},
    {R, "按键", "?", "显示当前状态下可用的命令", "Shift+/"},
    {R, "按键", "Tab", "补全命令单词", "Tab"},
    {R, "按键", "Up / Ctrl+P", "调出上一条命令", "Ctrl+P"},
    {R, "按键", "Down", "调出下一条命令", "Down"},
    {R, "按键", "Ctrl+Z", "回到系统视图(在系统视图中回到用户视图)", "Ctrl+Z"},
    {R, "按键", "F2", "清屏并回到用户视图", "F2"},
    {R, "按键", "F3", "清屏，保留当前视图", "F3"},

    {S, "按键", "Ctrl+Break", "清除 super 密码，回到用户视图(Ctrl+Delete 还把设备名改成 switch)",
     "Ctrl+Break"},
    {S, "按键", "?", "显示当前状态下可用的命令", "Shift+/"},
    {S, "按键", "Tab", "补全命令单词", "Tab"},
    {S, "按键", "Up / Ctrl+P", "调出上一条命令", "Up"},
    {S, "按键", "Ctrl+Z", "回到系统视图", "Ctrl+Z"},
    {S, "按键", "F2", "清屏并回到用户视图", "F2"},
    {S, "按键", "F3", "清屏并回到系统视图", "F3"},

    {H, "按键", "Up / Ctrl+P", "调出上一条命令", "Up"},
    {H, "按键", "Tab", "补全命令单词", "Tab"},
    {H, "按键", "F2", "回到登录提示", "F2"},
    {H, "按键", "F3", "清屏", "F3"},
};

// Host breaks out to the shared return, so any value outside the three cases also gets the host
// tables.
std::vector<TableText> tablesOf(RefConsole console) {
    switch (console) {
        case RefConsole::Router:
            return routerTables();
        case RefConsole::Switch:
            return switchTables();
        case RefConsole::Host:
            break;
    }
    return hostTables();
}

// Example: an example line beginning "[Quidway-Ethernet0.1]" matches the prefix
// "[Quidway-Ethernet0." of the sub-interface heading, but not "[Quidway-Ethernet0]", whose closing
// bracket differs from the dot.
bool typedBehind(std::string_view example, const Group& g) {
    bool any = false;
    for (std::string_view prompt : g.prompts) {
        if (prompt.empty()) continue;
        any = true;
        if (example.starts_with(prompt)) return true;
    }
    // Reached only when no prompt matched or none was given; true just in the latter case.
    return !any;
}

std::vector<CommandEntry> build() {
    std::vector<CommandEntry> out;
    for (const Group& g : kGroups) {
        for (const KeyEntry& k : kKeys) {
            if (k.console == g.console && k.group == g.title) {
                // A key entry carries the key's name as its example and has key set.
                out.push_back({g.console, g.title, k.syntax, k.meaning, k.key, true});
            }
        }
        for (const TableText& table : tablesOf(g.console)) {
            // A heading with an empty table, such as "按键", gets only its keys.
            if (g.table.empty() || table.name != g.table) continue;
            for (const RowText& row : table.rows) {
                if (typedBehind(row.example, g)) {
                    out.push_back({g.console, g.title, row.syntax, row.meaning, row.example});
                }
            }
        }
    }
    return out;
}

}  // namespace

std::span<const CommandEntry> commandReference() {
    // Built on the first call only; later calls return a view of the same vector, which lives
    // until the program ends.
    static const std::vector<CommandEntry> entries = build();
    return entries;
}

std::string_view consoleTitle(RefConsole console) {
    switch (console) {
        case RefConsole::Router:
            return "路由器";
        case RefConsole::Switch:
            return "交换机";
        case RefConsole::Host:
            break;
    }
    return "Linux 主机";
}

std::string commandReferenceText() {
    std::string out;
    const CommandEntry* previous = nullptr;
    for (const CommandEntry& e : commandReference()) {
        // A blank line separates consoles, but none precedes the first console heading.
        if (previous == nullptr || previous->console != e.console) {
            if (previous != nullptr) out += '\n';
            out += "==== ";
            out += consoleTitle(e.console);
            out += " ====\n";
        }
        // A change of console forces a view heading too, so two consoles with a view of the same
        // title each get one.
        if (previous == nullptr || previous->console != e.console || previous->view != e.view) {
            out += "\n【";
            out += e.view;
            out += "】\n";
        }
        // Each entry: syntax indented two blanks, then the meaning and "例: " with the example
        // indented six.
        out += "  ";
        out += e.syntax;
        out += "\n      ";
        out += e.meaning;
        out += "\n      例: ";
        out += e.example;
        out += '\n';
        previous = &e;
    }
    return out;
}

}  // namespace parlek
