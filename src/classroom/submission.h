// The homework commands of the main window: showing the exercise and submitting the
// lab to the teacher machine.
#pragma once

#include <string>
#include <string_view>

namespace parlek {

class Lab;

inline constexpr std::string_view kNoExerciseFile = "文件不存在!";
inline constexpr std::string_view kSubmitForbidden = "禁止提交，如果是移机提交，请找管理员!";
inline constexpr std::string_view kNoTeacher = "Zelwin.exe 没有启动，不能提交!";
inline constexpr std::string_view kNameCaption = "  提交作业";
inline constexpr std::string_view kNamePrompt = "请输入姓名：     ";
inline constexpr std::string_view kSubmitted = "作业文件已提交到服务器!";
// Own texts: a failed copy is named instead of claiming success.
inline constexpr std::string_view kLocalCopyFailed = "作业文件未能复制到本机 ks.txt!";
inline constexpr std::string_view kShareCopyFailed = "作业文件未能复制到教师机共享文件夹: ";
inline constexpr std::string_view kShareCopyRetry = "  请检查后重新提交!";

// " 显示作业内容 " (N14Click): sim.txt into the exercise window, or "文件不存在!".
void N14Click(Lab& lab);

// " 作业提交到教师机" (N15Click), also run by the exam end. True when the homework
// reached the teacher's folder: the directory of the setting teacher_share when set,
// otherwise the teacher machine's share through Shell::copyToShare.
bool N15Click(Lab& lab);

// The typed name made fit to be a file name on any share: no path separators, no
// "..", no control or reserved characters, no leading or trailing dots and blanks,
// at most 120 bytes. Empty when nothing usable is left.
std::string safeFileName(std::string_view typed);

// The first IPv4 address of a network interface that is up and not the loopback;
// "127.0.0.1" when there is none.
std::string workstationIPv4();

}  // namespace parlek
