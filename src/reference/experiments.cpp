/*
 * Lists the fixed reference experiments and locates their files: the reference root is the
 * installed tree beside the executable or the compiled-in source path, and each file is
 * root/directory/name. fullMarks totals an exercise's rule weights, and labCanvas replays a lab
 * file in a headless run to get the canvas it draws.
 */
#include "reference/experiments.h"

#include <filesystem>

#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/file_ops.h"
#include "model/text.h"
#include "workspace/lab_files.h"

#ifndef PARLEK_SOURCE_REFERENCE
// Empty unless the build defines it, in which case findReferenceDir has no source fallback.
#define PARLEK_SOURCE_REFERENCE ""
#endif

namespace parlek {

namespace {

constexpr Experiment kExperiments[] = {
    {"VLAN", "单交换机划分 VLAN", "vlan_one_switch"},
    {"Trunk", "两台交换机之间的 Trunk", "trunk_two_switches"},
    {"VTP", "VTP 服务器与客户端", "vtp"},
    {"单臂路由", "单臂路由：用一个路由器接口连接多个 VLAN", "router_on_a_stick"},
    {"三层交换", "三层交换机在 VLAN 之间路由", "l3_switch"},
    {"静态路由", "静态路由", "static_routes"},
    {"RIP", "RIP 动态路由", "rip"},
    {"OSPF", "OSPF 动态路由", "ospf"},
    {"包过滤", "包过滤(访问控制列表)", "packet_filter"},
    {"NAT", "网络地址转换 NAT", "nat"},
    {"Telnet", "远程登录、vty 密码与 super 密码", "telnet_passwords"},
    {"Boot/ROM", "Boot 菜单与 ROM 监控", "boot_rommon"},
};

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload gives false for a missing or unreadable path instead of throwing.
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::span<const Experiment> experiments() {
    return kExperiments;
}

std::string experimentFile(const std::string& root, const Experiment& experiment,
                           std::string_view file) {
    return (std::filesystem::path(root) / experiment.directory / file).string();
}

std::string executableDir() {
    std::error_code ec;
    // On Linux this link names the running binary; when it cannot be read the result is empty.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string findReferenceDir(const std::string& executableDir) {
    if (!executableDir.empty()) {
        const auto installed =
            std::filesystem::path(executableDir) / ".." / "share" / "parlek" / "reference";
        // Example: an executable in /opt/x/bin gives /opt/x/share/parlek/reference once
        // lexically_normal drops "bin/..", returned only if that directory exists.
        if (isDir(installed)) return installed.lexically_normal().string();
    }
    const std::filesystem::path source(PARLEK_SOURCE_REFERENCE);
    if (!source.empty() && isDir(source)) return source.string();
    return {};
}

long long fullMarks(const std::vector<std::string>& exercise) {
    long long total = 0;
    for (const std::string& line : exercise) {
        if (line == "end") break;
        const auto semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        long long weight = 0;
        // The weight is everything after the first ";" and must be a whole integer: "a;5" adds 5,
        // "a;-2" subtracts 2, and "a; 5" or "a;5 " add nothing.
        if (parseInt(std::string_view(line).substr(semicolon + 1), weight)) total += weight;
    }
    return total;
}

std::optional<std::string> readReferenceText(const std::string& path) {
    return readWholeFile(path);
}

std::optional<Canvas> labCanvas(const std::string& labFile) {
    ScratchDir dir("parlek-ref");
    if (dir.path().empty()) return std::nullopt;
    HeadlessShell shell;
    Lab lab(dir.path(), &shell);
    // The shell is attached before the run starts, and settle runs after the start and again after
    // loading, so the returned canvas holds the loaded lab's drawing.
    shell.attach(lab);
    startRun(lab);
    shell.settle();
    if (!loadLabFile(lab, labFile)) return std::nullopt;
    shell.settle();
    return lab.canvas;
}

}  // namespace parlek
