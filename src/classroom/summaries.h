// Score summaries over the submitted homework files of a students directory: the
// practical summary (N42Click) and the merged concept and practical summary (N32Click).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lab/classroom_state.h"

namespace parlek {

class Lab;

inline constexpr std::string_view kNoStudentFiles = "没有考生提交的文件（汉字真实姓名）！";
inline constexpr std::string_view kNoNameList =
    "当前目录和d:\\students都没有 name.txt 文件 !　无法合并！";
inline constexpr std::string_view kShareCaption = "确定概念题和实验题的比例:";
inline constexpr std::string_view kSharePrompt = "实验题占百分比为:";
inline constexpr std::string_view kShareDefault = "50";

struct SummaryResult {
    // False when the summary stopped; `message` then says why (empty: stopped silently).
    bool ok = false;
    std::string message;
    // The lines saved to namea.txt: the ranked lines and the two statistics lines.
    std::vector<std::string> body;
    // Header line, rule line, then the body.
    std::vector<std::string> report;
    // False when namea.txt could not be written.
    bool saved = false;
};

// "模拟操作成绩汇总" on a students directory: writes namei.txt and namea.txt.
SummaryResult practicalSummary(const std::string& dir);
// "概念和操作成绩汇总" with the practical share in percent as typed (0 to 100).
SummaryResult mergedSummary(const std::string& dir, std::string_view share);

// The setting students_dir, else ~/students when it exists, else the program directory.
std::string studentsDir(const Lab& lab);

// The menu commands: the summary into the score report (shown), or its message.
void N42Click(Lab& lab);
void N32Click(Lab& lab);

// The length of a UTF-8 text in the bytes of its GBK form: a Chinese character counts
// two, as the column layout of the teachers' files expects.
std::size_t gbkWidth(std::string_view utf8);
// A leading "~" stands for the home directory.
std::string expandHome(const std::string& path);

}  // namespace parlek
