// Aids over the lab: annotation boxes, host address labels, the configuration summary.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "workspace/canvas.h"

namespace parlek {

class WorkspaceContext;

// Box order of the annotation commands.
inline constexpr std::array<std::string_view, 16> kAnnotations{
    "Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
    "Edit8", "Edit9", "EditA", "EditB", "EditC", "EditD", "EditE", "EditF"};

inline constexpr int kAnnotationStep = 8;
// Bounds chosen here: a box stays visible and within reach of the canvas.
inline constexpr int kMinAnnotationWidth = 1;
inline constexpr int kMaxAnnotationWidth = 10000;

// "添加注释": the first hidden box shows and becomes current. Returns it, or "" when all
// are shown (after the message).
std::string addAnnotation(WorkspaceContext& lab);
// "注释增长" (+8) and "注释缩短" (-8) on the current annotation.
void zoom(Canvas& canvas, int delta);
// "注释底色": the next colour of the cycle; a colour outside the cycle stays.
void cycleAnnotationColour(Canvas& canvas);
BoxColour nextColour(BoxColour colour);
// "删除注释": hides the current annotation; the last visible box becomes current.
void deleteAnnotation(Canvas& canvas);
// Text typed into a box; line breaks cannot be part of a single-line box.
void setAnnotationText(Canvas& canvas, std::string_view box, std::string_view text);

// Host address labels.
void hostip(WorkspaceContext& lab);
void lkip(WorkspaceContext& lab, std::string_view host, std::string_view addressText);
void showHostAddresses(Canvas& canvas);
void hideHostAddresses(Canvas& canvas);

// The summary text, lines ending in CR LF.
std::string configurationSummary(const WorkspaceContext& lab);
// "显示配置信息": fills the summary window and shows it.
void N12Click(WorkspaceContext& lab);
// What the consoles call after every line: refreshes the summary while it is open.
void refreshSummary(WorkspaceContext& lab);

}  // namespace parlek
