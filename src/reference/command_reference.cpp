#include "reference/command_reference.h"

#include <array>

namespace parlek {

namespace {

constexpr RefConsole R = RefConsole::Router;
constexpr RefConsole S = RefConsole::Switch;
constexpr RefConsole H = RefConsole::Host;

// View names: what the student sees as the prompt, so each group is easy to find.
constexpr std::string_view rUser = "用户视图  <Quidway>";
constexpr std::string_view rSystem = "系统视图  [Quidway]";
constexpr std::string_view rShow = "显示命令  (系统视图和各子视图)";
constexpr std::string_view rEth = "以太网接口视图  [Quidway-Ethernet0]";
constexpr std::string_view rSerial = "串口视图  [Quidway-Serial0]";
constexpr std::string_view rSub = "子接口视图  [Quidway-Ethernet0.1]";
constexpr std::string_view rRip = "RIP 视图  [Quidway-rip]";
constexpr std::string_view rOspf = "OSPF 视图  [Quidway-ospf]";
constexpr std::string_view rAcl = "ACL 视图  [Quidway-acl-101]";
constexpr std::string_view rVty = "用户界面视图  [Quidway-ui-vty0-4]";
constexpr std::string_view rTelnet = "远程登录";
constexpr std::string_view rTftp = "TFTP 下载对话";
constexpr std::string_view rBoot = "Boot 菜单";
constexpr std::string_view rRom = "ROM 监控  rommon>";
constexpr std::string_view rKeys = "按键";

constexpr std::string_view sUser = "用户视图  <Quidway>";
constexpr std::string_view sSystem = "系统视图  [Quidway]";
constexpr std::string_view sShow = "显示命令  (任何视图)";
constexpr std::string_view sVlan = "VLAN 视图  [Quidway-vlan2]";
constexpr std::string_view sPort = "端口视图  [Quidway-Ethernet0/3]";
constexpr std::string_view sVlanIf = "VLAN 接口视图  [Quidway-Vlan-interface2]";
constexpr std::string_view sVty = "用户界面视图  [Quidway-ui-vty0-4]";
constexpr std::string_view sTelnet = "远程登录";
constexpr std::string_view sKeys = "按键";

constexpr std::string_view hLogin = "登录  PCA login:";
constexpr std::string_view hRoot = "命令提示符  [root@PCA root]#";
constexpr std::string_view hKeys = "按键";

constexpr std::array kEntries = std::to_array<CommandEntry>({
    // ---- router ----
    {R, rUser, "system", "进入系统视图；设置了 super 密码时先要求输入密码", "<Quidway>system"},
    {R, rUser, "password:<super密码>", "在 password: 提示后输入 super 密码，对则进入系统视图",
     "password:abc"},
    {R, rUser, "save", "把当前配置存为已保存配置(sims.ini)", "<Quidway>save"},
    {R, rUser, "reset current-configuration", "清除当前配置(整个实验的 sim.ini)",
     "<Quidway>reset current-configuration"},
    {R, rUser, "reload", "重新启动路由器，出现提示后可按 Ctrl+B 进入 Boot 菜单", "<Quidway>reload"},
    {R, rUser, "quit", "在用户视图中输入 quit 也会回到系统视图", "<Quidway>quit"},

    {R, rSystem, "sysname <名字>", "修改设备名，提示符随之改变", "[Quidway]sysname RTA"},
    {R, rSystem, "super password <密码>", "设置进入系统视图的 super 密码",
     "[Quidway]super password abc"},
    {R, rSystem, "interface ethernet <0|1>", "进入以太网接口视图(可简写 int e0)",
     "[Quidway]interface ethernet 0"},
    {R, rSystem, "interface serial <0|1>", "进入串口视图(可简写 int s1)",
     "[Quidway]interface serial 1"},
    {R, rSystem, "interface ethernet <0|1>.<0|1>", "从系统视图进入子接口视图",
     "[Quidway]interface ethernet0.1"},
    {R, rSystem, "ip routing", "打开路由转发", "[Quidway]ip routing"},
    {R, rSystem, "undo ip routing", "关闭路由转发", "[Quidway]undo ip routing"},
    {R, rSystem, "ip route-static <目的网络> <掩码> <下一跳>",
     "添加静态路由；目的地址必须是网络地址",
     "[Quidway]ip route-static 20.0.0.0 255.0.0.0 30.0.0.2"},
    {R, rSystem, "ip route-static 0.0.0.0 0.0.0.0 <下一跳>", "添加默认路由",
     "[Quidway]ip route-static 0.0.0.0 0.0.0.0 30.0.0.2"},
    {R, rSystem, "undo ip route-static <目的网络> <掩码> <下一跳>",
     "删除静态路由，要与添加时写得完全一样",
     "[Quidway]undo ip route-static 20.0.0.0 255.0.0.0 30.0.0.2"},
    {R, rSystem, "rip", "启动 RIP 并进入 RIP 视图", "[Quidway]rip"},
    {R, rSystem, "rip <进程号>", "接受但不起作用；请直接用 rip", "[Quidway]rip 1"},
    {R, rSystem, "rip disable", "关闭 RIP", "[Quidway]rip disable"},
    {R, rSystem, "ospf enable", "启动 OSPF 并进入 OSPF 视图", "[Quidway]ospf enable"},
    {R, rSystem, "ospf disable", "关闭 OSPF", "[Quidway]ospf disable"},
    {R, rSystem, "router id <地址>", "接受但不起作用", "[Quidway]router id 1.1.1.1"},
    {R, rSystem, "summary", "接受但不起作用", "[Quidway]summary"},
    {R, rSystem, "acl <编号>", "进入访问控制列表视图，之后输入规则", "[Quidway]acl 101"},
    {R, rSystem, "undo acl [<编号>]", "删除与该编号绑定的包过滤；不写编号则全部删除",
     "[Quidway]undo acl 101"},
    {R, rSystem, "firewall enable", "启用防火墙(接受，不需要也可以)", "[Quidway]firewall enable"},
    {R, rSystem, "firewall default <permit|deny>", "没有规则匹配时的默认动作",
     "[Quidway]firewall default deny"},
    {R, rSystem, "firewall disable", "删除最近选过的接口上的包过滤", "[Quidway]firewall disable"},
    {R, rSystem, "nat address-group <起始地址> <结束地址>", "定义 NAT 公网地址池",
     "[Quidway]nat address-group 202.1.1.1 202.1.1.10"},
    {R, rSystem, "nat server global <公网地址> inside <内部地址>", "把内部服务器映射到公网地址",
     "[Quidway]nat server global 202.1.1.2 inside 10.0.0.2"},
    {R, rSystem, "user-interface vty 0 4", "进入远程登录(vty)用户界面视图",
     "[Quidway]user-interface vty 0 4"},
    {R, rSystem, "user vyt 0 4", "旧拼写，同 user-interface vty 0 4", "[Quidway]user vyt 0 4"},
    {R, rSystem, "ftp server enable", "启用 FTP 服务", "[Quidway]ftp server enable"},
    {R, rSystem, "local-user ftp password <密码>", "设置 FTP 用户的密码",
     "[Quidway]local-user ftp password 123"},
    {R, rSystem, "local-user <用户名> password simple <密码>", "添加 PPP 验证用的本地用户",
     "[Quidway]local-user rtb password simple 123"},
    {R, rSystem, "frame-relay switching", "接受但不起作用", "[Quidway]frame-relay switching"},
    {R, rSystem, "copy tftp: flash:", "从 TFTP 服务器(主机 PCA)下载系统软件，随后回答两个问题",
     "[Quidway]copy tftp: flash:"},
    {R, rSystem, "copy tftp", "同 copy tftp: flash:", "[Quidway]copy tftp"},
    {R, rSystem, "copy flash: tftp:", "接受但不起作用", "[Quidway]copy flash: tftp:"},
    {R, rSystem, "copy running-config startup-config", "同 save",
     "[Quidway]copy running-config startup-config"},
    {R, rSystem, "write", "同 save", "[Quidway]write"},
    {R, rSystem, "copy startup-config running-config", "用已保存配置恢复当前配置",
     "[Quidway]copy startup-config running-config"},
    {R, rSystem, "copy <其他>", "其他 copy 命令接受但不起作用", "[Quidway]copy xmodem"},
    {R, rSystem, "delete running-config", "同 reset current-configuration",
     "[Quidway]delete running-config"},
    {R, rSystem, "delete startup-config", "删除已保存配置(sims.ini)",
     "[Quidway]delete startup-config"},
    {R, rSystem, "ping <地址>", "测试能否到达该地址", "[Quidway]ping 10.0.0.2"},
    {R, rSystem, "quit", "从系统视图回到用户视图；在子视图中回到系统视图", "[Quidway]quit"},

    {R, rShow, "display current-configuration", "显示当前配置",
     "[Quidway]display current-configuration"},
    {R, rShow, "display saved-configuration", "显示已保存配置",
     "[Quidway]display saved-configuration"},
    {R, rShow, "display ip routing-table", "显示路由表", "[Quidway]display ip routing-table"},
    {R, rShow, "display acl", "显示防火墙默认动作和各接口的包过滤", "[Quidway]display acl"},
    {R, rShow, "display cdp neighbor", "显示直接相连的邻居设备", "[Quidway]display cdp neighbor"},
    {R, rShow, "display nat pool", "显示 NAT 地址池", "[Quidway]display nat pool"},
    {R, rShow, "display interface", "显示全部四个接口", "[Quidway]display interface"},
    {R, rShow, "display interface ethernet <0|1>", "显示一个以太网接口",
     "[Quidway]display interface ethernet 1"},
    {R, rShow, "display interface serial <0|1>", "显示一个串口",
     "[Quidway]display interface serial 0"},
    {R, rShow, "display version", "显示软件版本", "[Quidway]display version"},

    {R, rEth, "ip address <地址> <掩码|前缀长度>", "设置接口地址，例如 24 表示 255.255.255.0",
     "[Quidway-Ethernet0]ip address 10.0.0.1 255.0.0.0"},
    {R, rEth, "ip address <地址> <掩码> secondary", "设置第二个地址",
     "[Quidway-Ethernet0]ip address 11.0.0.1 255.0.0.0 secondary"},
    {R, rEth, "undo ip address", "删除接口的全部地址", "[Quidway-Ethernet0]undo ip address"},
    {R, rEth, "shutdown", "关闭接口", "[Quidway-Ethernet0]shutdown"},
    {R, rEth, "undo shutdown", "打开接口；接口必须已经接线", "[Quidway-Ethernet0]undo shutdown"},
    {R, rEth, "interface ethernet <0|1>.<1|2>", "进入本接口的子接口视图",
     "[Quidway-Ethernet0]interface ethernet0.2"},
    {R, rEth, "firewall packet-filter <编号> <inbound|outbound>",
     "把刚输入的规则绑定到本接口的入方向或出方向",
     "[Quidway-Ethernet0]firewall packet-filter 101 inbound"},
    {R, rEth, "undo firewall packet-filter <编号> <inbound|outbound>", "删除一个方向的包过滤",
     "[Quidway-Ethernet0]undo firewall packet-filter 101 inbound"},
    {R, rEth, "undo firewall packet-filter <编号>", "删除本接口两个方向的包过滤",
     "[Quidway-Ethernet0]undo firewall packet-filter 101"},

    {R, rSerial, "ip address <地址> <掩码|前缀长度>", "设置串口地址",
     "[Quidway-Serial0]ip address 30.0.0.1 8"},
    {R, rSerial, "clock rate <速率>", "由本端提供时钟；串口线只能有一端提供",
     "[Quidway-Serial0]clock rate 64000"},
    {R, rSerial, "undo clock rate", "取消本端时钟", "[Quidway-Serial0]undo clock rate"},
    {R, rSerial, "undo shutdown", "打开串口；两端恰好一端有时钟才能打开",
     "[Quidway-Serial0]undo shutdown"},
    {R, rSerial, "link-protocol ppp", "接受但不起作用", "[Quidway-Serial0]link-protocol ppp"},
    {R, rSerial, "encapsulation ppp", "接受但不起作用", "[Quidway-Serial0]encapsulation ppp"},
    {R, rSerial, "encapsulation frame-relay", "接受但不起作用",
     "[Quidway-Serial0]encapsulation frame-relay"},
    {R, rSerial, "frame-relay intf-type DCE", "接受但不起作用",
     "[Quidway-Serial0]frame-relay intf-type DCE"},
    {R, rSerial, "frame-relay local-dlci <编号>", "接受但不起作用",
     "[Quidway-Serial0]frame-relay local-dlci 100"},
    {R, rSerial, "ppp authentication-mode <pap|chap>", "记录 PPP 验证方式",
     "[Quidway-Serial0]ppp authentication-mode chap"},
    {R, rSerial, "ppp chap user <用户名>", "记录 CHAP 用户名",
     "[Quidway-Serial0]ppp chap user rta"},
    {R, rSerial, "ppp pap local-user <用户名> password simple <密码>", "记录 PAP 用户和密码",
     "[Quidway-Serial0]ppp pap local-user rta password simple 123"},
    {R, rSerial, "nat outbound <编号> address-group 1", "在出口启用 NAT，出口取地址池第一个地址",
     "[Quidway-Serial0]nat outbound 2000 address-group 1"},

    {R, rSub, "encapsulation dot1q <VLAN号>", "子接口 .1 或 .2 属于哪个 VLAN(一位数字)",
     "[Quidway-Ethernet0.1]encapsulation dot1q 2"},
    {R, rSub, "encapsulation dot1q <VLAN号>", "在 .2 视图中设置第二个子接口的 VLAN",
     "[Quidway-Ethernet0.2]encapsulation dot1q 3"},
    {R, rSub, "ip address <地址> <掩码|前缀长度>", "设置子接口 .1 的地址",
     "[Quidway-Ethernet0.1]ip address 10.0.0.1 255.0.0.0"},
    {R, rSub, "ip address <地址> <掩码|前缀长度>", "设置子接口 .2 的地址(在 .2 视图中)",
     "[Quidway-Ethernet0.2]ip address 20.0.0.1 255.0.0.0"},
    {R, rSub, "undo ip address", "删除子接口 .1 的地址", "[Quidway-Ethernet0.1]undo ip address"},
    {R, rSub, "undo ip address secondary", "删除子接口 .2 的地址",
     "[Quidway-Ethernet0.2]undo ip address secondary"},

    {R, rRip, "network <网络地址> [<掩码>]", "宣告网络；不写掩码按 A/B/C 类补上",
     "[Quidway-rip]network 10.0.0.0"},
    {R, rRip, "network all", "宣告全部直连网络", "[Quidway-rip]network all"},
    {R, rRip, "undo network <网络地址> <掩码>", "取消宣告，要写掩码",
     "[Quidway-rip]undo network 10.0.0.0 255.0.0.0"},
    {R, rOspf, "network <网络地址> [<掩码>]", "宣告网络(与 RIP 共用一张表)",
     "[Quidway-ospf]network 10.0.0.0 255.0.0.0"},
    {R, rOspf, "import-route direct", "接受但不起作用", "[Quidway-ospf]import-route direct"},

    {R, rAcl, "rule normal <permit|deny> source <地址> <通配符>", "基本规则：只看源地址",
     "[Quidway-acl-101]rule normal deny source 10.0.0.2 0.0.0.0"},
    {R, rAcl,
     "rule <permit|deny> <ip|tcp|udp|icmp> source <地址> <通配符> destination <地址> <通配符>",
     "扩展规则：看协议、源和目的地址；any 表示任意",
     "[Quidway-acl-101]rule deny ip source 10.0.0.2 0.0.0.0 destination 20.0.0.2 0.0.0.0"},

    {R, rVty, "set authentication-mode password simple <密码>", "设置远程登录密码",
     "[Quidway-ui-vty0-4]set authentication-mode password simple abc"},
    {R, rVty, "password <密码>", "同上，简短写法", "[Quidway-ui-vty0-4]password abc"},
    {R, rVty, "user privilege level 3", "允许远程登录(不设置则 telnet 被拒绝)",
     "[Quidway-ui-vty0-4]user privilege level 3"},

    {R, rTelnet, "telnet <地址>", "远程登录到该地址的设备", "[Quidway]telnet 10.0.0.2"},
    {R, rTelnet, "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码",
     "ROB vty password: abc"},

    {R, rTftp, "tftp server ip address:<地址>", "回答 TFTP 服务器地址(必须是 PCA 的地址)",
     "tftp server ip address:10.0.0.2"},
    {R, rTftp, "flash name:<文件名>", "回答文件名，随后开始下载", "flash name:c2600.bin"},

    {R, rBoot, "Ctrl+B", "重启提示出现后按 Ctrl+B，要求输入 BootRom 密码", "Ctrl+B", true},
    {R, rBoot, "BootRom password:<密码>", "BootRom 密码对则显示 Boot 菜单(开始时密码为空)",
     "BootRom password:"},
    {R, rBoot, "Enter your choice(1-5):<1|2>", "下载应用程序或 Bootrom 程序，接着选择速率",
     "Enter your choice(1-5):1"},
    {R, rBoot, "Enter your choice(1-5):3", "修改 BootRom 密码", "Enter your choice(1-5):3"},
    {R, rBoot, "Set BootRom password: <密码>", "输入新的 BootRom 密码",
     "Set BootRom password: 123"},
    {R, rBoot, "Enter your choice(1-5):4", "退出菜单", "Enter your choice(1-5):4"},
    {R, rBoot, "Enter your choice(1-5):5", "重新启动", "Enter your choice(1-5):5"},
    {R, rBoot, "Enter your choice(1-4):<1|2|3>", "选择速率后从串口下载；console 口要接到主机",
     "Enter your choice(1-4):3"},
    {R, rBoot, "Enter your choice(1-4):4", "退出并重启", "Enter your choice(1-4):4"},

    {R, rRom, "Ctrl+Break", "进入 ROM 监控状态(Ctrl+Delete 相同)", "Ctrl+Break", true},
    {R, rRom, "confreg <值>", "设置配置寄存器", "rommon>confreg 0x2142"},
    {R, rRom, "ip_address=<地址>", "设置本机地址", "rommon>ip_address=10.0.0.1"},
    {R, rRom, "ip_subnet_mask=<掩码>", "设置掩码，同时成为 Ethernet0 的地址",
     "rommon>ip_subnet_mask=255.0.0.0"},
    {R, rRom, "tftp_server=<地址>", "TFTP 服务器地址(必须是 PCA 的地址)",
     "rommon>tftp_server=10.0.0.2"},
    {R, rRom, "tftp_file=<文件名>", "要下载的文件名", "rommon>tftp_file=c2600.bin"},
    {R, rRom, "tftpdnld", "从 TFTP 服务器下载系统软件", "rommon>tftpdnld"},
    {R, rRom, "copy xmodem: flash:<文件名>", "经 console 线用 XMODEM 下载",
     "rommon>copy xmodem: flash:c2600.bin"},
    {R, rRom, "dir flash:", "显示 flash 中的文件", "rommon>dir flash:"},
    {R, rRom, "reset", "重新启动", "rommon>reset"},
    {R, rRom, "boot", "重新启动", "rommon>boot"},

    {R, rKeys, "?", "显示当前状态下可用的命令", "Shift+/", true},
    {R, rKeys, "Tab", "补全命令单词", "Tab", true},
    {R, rKeys, "Up / Ctrl+P", "调出上一条命令", "Ctrl+P", true},
    {R, rKeys, "Down", "调出下一条命令", "Down", true},
    {R, rKeys, "Ctrl+Z", "回到系统视图(在系统视图中回到用户视图)", "Ctrl+Z", true},
    {R, rKeys, "F2", "清屏并回到用户视图", "F2", true},
    {R, rKeys, "F3", "清屏，保留当前视图", "F3", true},

    // ---- switch ----
    {S, sUser, "system", "进入系统视图；设置了 super 密码时先要求输入密码", "<Quidway>system"},
    {S, sUser, "password:<super密码>", "在 password: 提示后输入 super 密码", "password:abc"},
    {S, sUser, "save", "把当前配置存为已保存配置(sims.ini)", "<Quidway>save"},
    {S, sUser, "reset current-configuration", "清除当前配置(整个实验的 sim.ini)",
     "<Quidway>reset current-configuration"},
    {S, sUser, "reset saved-configuration", "删除已保存配置", "<Quidway>reset saved-configuration"},
    {S, sUser, "reload", "重新启动交换机", "<Quidway>reload"},
    {S, sUser, "quit", "在用户视图中输入 quit 也会回到系统视图", "<Quidway>quit"},

    {S, sSystem, "sysname <名字>", "修改设备名", "[Quidway]sysname SW1"},
    {S, sSystem, "super password <密码>", "设置进入系统视图的 super 密码",
     "[Quidway]super password abc"},
    {S, sSystem, "vlan <编号>", "创建 VLAN 并进入 VLAN 视图", "[Quidway]vlan 2"},
    {S, sSystem, "undo vlan <编号>", "删除 VLAN，其端口回到 VLAN 1", "[Quidway]undo vlan 2"},
    {S, sSystem, "interface ethernet0/<1-8>", "进入端口视图(可简写 int e0/3)",
     "[Quidway]interface ethernet0/3"},
    {S, sSystem, "interface vlan <编号>", "进入 VLAN 接口视图；VLAN 必须已经创建",
     "[Quidway]interface vlan 1"},
    {S, sSystem, "ip default-gateway <地址>", "设置交换机的默认网关",
     "[Quidway]ip default-gateway 10.0.0.1"},
    {S, sSystem, "ip route-static 0.0.0.0 0.0.0.0 <地址>", "同 ip default-gateway",
     "[Quidway]ip route-static 0.0.0.0 0.0.0.0 10.0.0.1"},
    {S, sSystem, "ip routing", "三层交换机打开 VLAN 之间的路由", "[Quidway]ip routing"},
    {S, sSystem, "rip", "同 ip routing", "[Quidway]rip"},
    {S, sSystem, "undo ip routing", "关闭路由", "[Quidway]undo ip routing"},
    {S, sSystem, "vtp domain <域名>", "设置 VTP 域名", "[Quidway]vtp domain lab"},
    {S, sSystem, "vtp password <密码>", "设置 VTP 密码", "[Quidway]vtp password abc"},
    {S, sSystem, "vtp <server|client>", "设置 VTP 模式；客户端从服务器学到 VLAN",
     "[Quidway]vtp client"},
    {S, sSystem, "stp <enable|disable>", "打开或关闭生成树", "[Quidway]stp enable"},
    {S, sSystem, "isolate-user-vlan <主VLAN> secondary <从VLAN>", "接受但不起作用",
     "[Quidway]isolate-user-vlan 2 secondary 3"},
    {S, sSystem, "monitor-port ethernet0/<n>", "设置监视端口", "[Quidway]monitor-port ethernet0/8"},
    {S, sSystem, "port mirror ethernet0/<n> observing-port ethernet0/<m>", "端口镜像并指定观察端口",
     "[Quidway]port mirror ethernet0/1 observing-port ethernet0/8"},
    {S, sSystem, "port mirror ethernet0/<n>", "设置被镜像的端口",
     "[Quidway]port mirror ethernet0/1"},
    {S, sSystem, "link-aggregation ethernet0/<n> to ethernet0/<m>", "端口汇聚",
     "[Quidway]link-aggregation ethernet0/1 to ethernet0/2"},
    {S, sSystem, "undo link-aggregation", "取消端口汇聚", "[Quidway]undo link-aggregation"},
    {S, sSystem, "user-interface vty 0 4", "进入远程登录(vty)用户界面视图",
     "[Quidway]user-interface vty 0 4"},
    {S, sSystem, "local-user ftp", "进入 FTP 用户视图", "[Quidway]local-user ftp"},
    {S, sSystem, "copy tftp flash", "显示 TFTP 服务器地址提示", "[Quidway]copy tftp flash"},
    {S, sSystem, "copy flash tftp", "接受但不起作用", "[Quidway]copy flash tftp"},
    {S, sSystem, "write", "同 save", "[Quidway]write"},
    {S, sSystem, "copy startup-config running-config", "用已保存配置恢复当前配置",
     "[Quidway]copy startup-config running-config"},
    {S, sSystem, "delete running-config", "同 reset current-configuration",
     "[Quidway]delete running-config"},
    {S, sSystem, "delete startup-config", "同 reset saved-configuration",
     "[Quidway]delete startup-config"},
    {S, sSystem, "ping <地址>", "测试能否到达该地址(交换机要有 VLAN 1 接口地址)",
     "[Quidway]ping 10.0.0.2"},
    {S, sSystem, "quit", "从系统视图回到用户视图；在子视图中回到系统视图", "[Quidway]quit"},

    {S, sShow, "display current-configuration", "显示当前配置",
     "<Quidway>display current-configuration"},
    {S, sShow, "display saved-configuration", "显示已保存配置",
     "[Quidway]display saved-configuration"},
    {S, sShow, "display vlan", "显示 VLAN 及其端口；VTP 客户端还显示学到的 VLAN",
     "[Quidway]display vlan"},
    {S, sShow, "display vtp", "显示 VTP 域名、模式和密码", "[Quidway]display vtp"},
    {S, sShow, "display link-aggregation", "显示端口汇聚", "[Quidway]display link-aggregation"},

    {S, sVlan, "port ethernet0/<n>", "把一个端口加入本 VLAN", "[Quidway-vlan2]port ethernet0/3"},
    {S, sVlan, "port ethernet0/<n> to ethernet0/<m>", "把一组端口加入本 VLAN",
     "[Quidway-vlan2]port ethernet0/1 to ethernet0/4"},
    {S, sVlan, "isolate-user-vlan enable", "本 VLAN 作为隔离型主 VLAN",
     "[Quidway-vlan2]isolate-user-vlan enable"},
    {S, sVlan, "isolate-user-vlan disable", "取消隔离型主 VLAN",
     "[Quidway-vlan2]isolate-user-vlan disable"},
    {S, sVlan, "quit", "回到系统视图", "[Quidway-vlan2]quit"},

    {S, sPort, "port access vlan <编号>", "把本端口加入一个 VLAN(VLAN 可以在别的交换机上创建)",
     "[Quidway-Ethernet0/3]port access vlan 2"},
    {S, sPort, "undo port access vlan <编号>", "本端口回到 VLAN 1",
     "[Quidway-Ethernet0/3]undo port access vlan 2"},
    {S, sPort, "port link-type <trunk|access|hybrid>", "设置端口类型；trunk 口可以传多个 VLAN",
     "[Quidway-Ethernet0/8]port link-type trunk"},
    {S, sPort, "undo port link-type <trunk|access|hybrid>", "取消端口类型",
     "[Quidway-Ethernet0/8]undo port link-type trunk"},
    {S, sPort, "port trunk permit vlan <编号|all>", "trunk 口允许通过的 VLAN，可多次输入",
     "[Quidway-Ethernet0/8]port trunk permit vlan all"},
    {S, sPort, "port trunk encapsulation dot1q", "trunk 口使用 802.1Q 标记",
     "[Quidway-Ethernet0/8]port trunk encapsulation dot1q"},
    {S, sPort, "undo port trunk encapsulation dot1q", "取消 802.1Q 标记",
     "[Quidway-Ethernet0/8]undo port trunk encapsulation dot1q"},
    {S, sPort, "shutdown", "关闭端口", "[Quidway-Ethernet0/3]shutdown"},
    {S, sPort, "duplex <full|half|auto>", "双工模式", "[Quidway-Ethernet0/3]duplex full"},
    {S, sPort, "speed <10|100|auto>", "端口速率", "[Quidway-Ethernet0/3]speed 100"},
    {S, sPort, "mdi <across|normal|auto>", "网线类型", "[Quidway-Ethernet0/3]mdi across"},
    {S, sPort, "flow-control", "打开流量控制", "[Quidway-Ethernet0/3]flow-control"},
    {S, sPort, "undo flow-control", "关闭流量控制", "[Quidway-Ethernet0/3]undo flow-control"},

    {S, sVlanIf, "ip address <地址> <掩码|前缀长度>",
     "设置 VLAN 接口地址；VLAN 1 的地址是交换机的管理地址",
     "[Quidway-Vlan-interface2]ip address 20.0.0.1 255.0.0.0"},
    {S, sVlanIf, "no ip address", "删除 VLAN 接口地址", "[Quidway-Vlan-interface2]no ip address"},

    {S, sVty, "set authentication password simple <密码>", "设置远程登录密码",
     "[Quidway-ui-vty0-4]set authentication password simple abc"},
    {S, sVty, "password <密码>", "同上，简短写法", "[Quidway-ui-vty0-4]password abc"},
    {S, sVty, "user privilege level 3", "允许远程登录",
     "[Quidway-ui-vty0-4]user privilege level 3"},

    {S, sTelnet, "telnet <地址>", "远程登录到该地址的设备", "[Quidway]telnet 10.0.0.1"},
    {S, sTelnet, "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码",
     "ROB vty password: abc"},

    {S, sKeys, "Ctrl+Break", "清除 super 密码，回到用户视图(Ctrl+Delete 还把设备名改成 switch)",
     "Ctrl+Break", true},
    {S, sKeys, "?", "显示当前状态下可用的命令", "Shift+/", true},
    {S, sKeys, "Tab", "补全命令单词", "Tab", true},
    {S, sKeys, "Up / Ctrl+P", "调出上一条命令", "Up", true},
    {S, sKeys, "Ctrl+Z", "回到系统视图", "Ctrl+Z", true},
    {S, sKeys, "F2", "清屏并回到用户视图", "F2", true},
    {S, sKeys, "F3", "清屏并回到系统视图", "F3", true},

    // ---- host ----
    {H, hLogin, "root", "用户名固定为 root", "PCA login: root"},
    {H, hLogin, "qvenk", "root 的密码(在登录提示后输入 ? 可以看到)", "password: qvenk"},
    {H, hLogin, "?", "显示用户名和密码", "PCA login: ?"},

    {H, hRoot, "ifconfig eth0 <地址> netmask <掩码>", "设置网卡地址，画布上显示在主机下面",
     "[root@PCA root]# ifconfig eth0 10.0.0.2 netmask 255.0.0.0"},
    {H, hRoot, "ifconfig eth0 <地址> netmask <掩码> down", "删除网卡地址",
     "[root@PCA root]# ifconfig eth0 10.0.0.2 netmask 255.0.0.0 down"},
    {H, hRoot, "ifconfig", "显示网卡地址", "[root@PCA root]# ifconfig"},
    {H, hRoot, "route add default gw <地址>", "设置默认网关；网关要和本机在同一网络",
     "[root@PCA root]# route add default gw 10.0.0.1"},
    {H, hRoot, "route add 0.0.0.0 gw <地址>", "同上",
     "[root@PCA root]# route add 0.0.0.0 gw 10.0.0.1"},
    {H, hRoot, "route del default gw", "删除默认网关", "[root@PCA root]# route del default gw"},
    {H, hRoot, "route", "显示默认网关", "[root@PCA root]# route"},
    {H, hRoot, "ping <地址>", "测试能否到达该地址", "[root@PCA root]# ping 10.0.0.3"},
    {H, hRoot, "telnet <地址>", "远程登录到路由器、交换机或另一台主机",
     "[root@PCA root]# telnet 10.0.0.1"},
    {H, hRoot, "<设备名> vty password: <密码>", "在提示后输入对方的 vty 密码",
     "ROA vty password: abc"},
    {H, hRoot, "?", "显示主机命令一览", "[root@PCA root]# ?"},
    {H, hRoot, "logout", "退出登录", "[root@PCA root]# logout"},
    {H, hRoot, "shutdown -h now", "关机：关闭窗口，下次打开重新登录",
     "[root@PCA root]# shutdown -h now"},
    {H, hRoot, "init 0", "同 shutdown -h now", "[root@PCA root]# init 0"},

    {H, hKeys, "Up / Ctrl+P", "调出上一条命令", "Up", true},
    {H, hKeys, "Tab", "补全命令单词", "Tab", true},
    {H, hKeys, "F2", "回到登录提示", "F2", true},
    {H, hKeys, "F3", "清屏", "F3", true},
});

}  // namespace

std::span<const CommandEntry> commandReference() {
    return kEntries;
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
    for (const CommandEntry& e : kEntries) {
        if (previous == nullptr || previous->console != e.console) {
            if (previous != nullptr) out += '\n';
            out += "==== ";
            out += consoleTitle(e.console);
            out += " ====\n";
        }
        if (previous == nullptr || previous->console != e.console || previous->view != e.view) {
            out += "\n【";
            out += e.view;
            out += "】\n";
        }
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
