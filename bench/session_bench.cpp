// A 1,000-line router console session typed key by key, end to end (line discipline,
// line timer, session, interpreter, displays, pings on the exercise lab), against the
// same lines put on the command line whole and handed to the session directly.
#include <memory>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "console/line_discipline.h"
#include "exercise_lab.h"
#include "lab/headless_shell.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "ratio_reporter.h"
#include "router/session.h"

namespace {

using namespace parlek;

constexpr int kLines = 1000;

// A student's round of ten lines through the views: configure a port and a filter, look at the
// routes, ping, and back to the user view.
const std::vector<std::string> kRound = {
    "system",
    "interface ethernet 1",
    "ip address 10.1.1.1 255.255.255.0",
    "quit",
    "acl 101",
    "rule permit ip source 10.1.1.0 0.0.0.255 destination any",
    "quit",
    "display ip routing-table",
    "ping 10.1.1.2",
    "quit",
};

struct Session {
    bench::Dir dir;
    HeadlessShell shell;
    std::unique_ptr<Lab> lab;

    Session() {
        lab = std::make_unique<Lab>(dir.path, &shell);
        shell.attach(*lab);
        startRun(*lab);
        bench::buildExerciseLab(*lab);
        shell.settle();
        lab->openDevice("ROA");
        shell.settle();
    }
    const std::string& line(int i) const {
        return kRound[static_cast<std::size_t>(i) % kRound.size()];
    }
};

bool endsInUserView(benchmark::State& state, Lab& lab) {
    // The exercise lab names ROA "first", so its prompts say so.
    if (lab.screen(ConsoleKind::Router).lastLine() == "<" + lab.promptName + ">") return true;
    static std::string error;
    error = "the session did not come back to the user view: " +
            lab.screen(ConsoleKind::Router).lastLine();
    state.SkipWithError(error.c_str());
    return false;
}

void BM_TypedSession1000Lines(benchmark::State& state) {
    const KeyStroke enter = *keyByName("Enter");
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            typeText(*s->lab, ConsoleKind::Router, s->line(i));
            typeKey(*s->lab, ConsoleKind::Router, enter);
            s->shell.settle();
        }
        state.PauseTiming();
        if (!endsInUserView(state, *s->lab)) break;
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypedSession1000Lines)->Unit(benchmark::kMillisecond);

void BM_SessionLinesWhole1000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>();
        state.ResumeTiming();
        Screen& screen = s->lab->screen(ConsoleKind::Router);
        for (int i = 0; i < kLines; ++i) {
            screen.insert(s->line(i));
            screen.enter();
            lineTimerTick(*s->lab, ConsoleKind::Router);
            s->shell.settle();
        }
        state.PauseTiming();
        if (!endsInUserView(state, *s->lab)) break;
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SessionLinesWhole1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return parlek::bench::runWithRatios(
        argc, argv, {{"BM_TypedSession1000Lines", "BM_SessionLinesWhole1000", 0, 1000}});
}
