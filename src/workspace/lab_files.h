// Lab files: saving and loading the lab, undo, clearing the view and the configuration.
// Each menu command of " 文件操作(&F) " is one function taking the Lab; the dialogs and
// messages go through the shell.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parlek {

class WorkspaceContext;
class Store;

inline constexpr std::string_view kForeignLab =
    "从别的机器拷贝的，不能作为考试提交! 可以做练习用。";
inline constexpr std::string_view kForeignMark = "12345";
inline constexpr std::string_view kClearViewQuestion = "真的要清空网络结构图吗？";
inline constexpr std::string_view kClearConfigQuestion = "要删除配置文件吗？";
// Own texts: a save or load that did not happen is said, followed by the file name.
inline constexpr std::string_view kSaveFailed = "文件保存失败: ";
inline constexpr std::string_view kLoadFailed = "文件无法读取: ";
inline constexpr std::string_view kLoadTooLarge = "文件太大, 不是实验文件: ";
inline constexpr std::string_view kLoadNotALab = "文件已损坏或不是实验文件: ";

// Own texts: "上次操作" with no snapshot of an orderly exit to take back.
inline constexpr std::string_view kNoSnapshot = "没有上次操作的记录：程序上次未正常退出。";
// Status notes, the first two followed by the file name.
inline constexpr std::string_view kSavedNote = "已保存: ";
inline constexpr std::string_view kLoadedNote = "已装入: ";
inline constexpr std::string_view kUndoneNote = "已取回上次操作";

// What the program's lab files are called by; a save without an extension gets it.
inline constexpr std::string_view kLabExtension = ".lab";

// No lab file comes near this; a larger choice is refused instead of read into memory.
inline constexpr std::size_t kMaxLabFileBytes = 16 << 20;

// This computer's workstation identifier, looked up once per lab.
const std::string& thisWorkstation(WorkspaceContext& lab);

// "保存文件" (N4, toolbar "保存当前图为文件").
void N4Click(WorkspaceContext& lab);
// "装入文件" (N3).
void N3Click(WorkspaceContext& lab);
// Toolbar "打开一个已有的文件": "装入文件", then the summary refreshed while it is shown.
void SpeedButton1Click(WorkspaceContext& lab);
// "上次操作" (N5, toolbar "取回上次操作").
void N5Click(WorkspaceContext& lab);
// "清空视图" (N2).
void N2Click(WorkspaceContext& lab);
// "清空配置" (N16).
void N16Click(WorkspaceContext& lab);

// The steps of "保存文件" after the dialog: the workstation stamp when absent, then
// sim.ini copied to `file` (kLabExtension added when its name has no extension). False
// (after a message) when the copy failed.
bool saveLabFile(WorkspaceContext& lab, const std::string& file);
// `file` as a lab is saved under it: with kLabExtension when its name has none.
std::string labFileName(const std::string& file);
// Where the open dialog starts: the folder "sy" of the program directory, or the
// program directory when there is no such folder.
std::string openDialogStart(const WorkspaceContext& lab);
// The steps of "装入文件" after the dialog. False (after a message, the lab untouched)
// when the file cannot be read or is no lab.
bool loadLabFile(WorkspaceContext& lab, const std::string& file);

// A lab file's text as UTF-8 (decoded from UTF-8, GBK or UTF-16); nothing when the
// bytes are binary or hold no section a lab has. A lab cut short keeps what is left.
std::optional<std::string> labFileText(std::string_view bytes);

// Deletes the configuration keys; keeps the cabling, the layout and everything else.
void clrconfig(Store& store);

}  // namespace parlek
