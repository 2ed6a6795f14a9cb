/*
 * Drives a run's start, its timer ticks and its end on a Lab. startRun resets the program-wide
 * values, loads the settings, re-creates the store, resets the transcripts, installs the switch
 * session and starts the one-second clock. onTimer then sends every timer tick to its handler
 * inside one store batch: redraw, route pass, a console's line or help, download progress or the
 * clock. orderlyExit and N6Click end the run: the layout is saved, the store is kept as simb.ini
 * and sim.ini is removed.
 */
#include "lab/startup.h"

#include "console/help.h"
#include "console/line_discipline.h"
#include "engine/route_pass.h"
#include "host/session.h"
#include "lab/lab.h"
#include "model/startup.h"
#include "router/session.h"
#include "switch/session.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"
#include "workspace/lab_files.h"
#include "workspace/overlays.h"

namespace parlek {

std::string mainCaption() {
    return " Parlek 3.0" + std::string(20, ' ') + "* 欢迎使用Parlek路由模拟软件 ";
}

void startRun(Lab& lab) {
    lab.currentRouter = "ROA";
    lab.currentSwitch = "SWA";
    lab.currentHost = "PCA";
    // The line discipline starts as if a blank had been typed last.
    lab.previousKey = 32;
    lab.telnetTarget.clear();
    lab.settings.load(lab.filePath("parlek.conf"));
    startStore(lab.store(), lab.programDir());
    lab.resetTranscripts();
    installSwitchSession(lab);
    // The clock runs at a 1000 ms interval. Its ticks reach onTimer, which calls lab.clockTick
    // only once it has been installed.
    lab.shell().startTimer(TimerId::Clock, 1000);
}

bool openLabAtStart(Lab& lab, const std::string& file) {
    return loadLabFile(lab, file);
}

void orderlyExit(Lab& lab) {
    // savep runs first so that the snapshot copied next already holds the current layout.
    savep(lab);
    lab.store().copyFile(lab.filePath("sim.ini"), lab.filePath("simb.ini"), Durability::Kept);
    lab.store().deleteFile(lab.filePath("sim.ini"));
}

void N6Click(Lab& lab) {
    orderlyExit(lab);
    // No canvas click here (as closing a console does): it would write the store again.
    for (ConsoleKind kind : {ConsoleKind::Router, ConsoleKind::Switch, ConsoleKind::Host}) {
        lab.console(kind).visible = false;
    }
    lab.canvas.summaryVisible = false;
    lab.scoreWindow.visible = false;
    lab.classroom.exercise.visible = false;
    lab.classroom.report.visible = false;
}

void lineTimerTick(Lab& lab, ConsoleKind kind) {
    // The line timer is stopped before the line is processed, so one start of the timer gives one
    // tick.
    lab.shell().stopTimer(lineTimer(kind));
    LineOutcome outcome;
    switch (kind) {
        case ConsoleKind::Router:
            outcome = routerLine(lab);
            break;
        case ConsoleKind::Switch:
            outcome = switchLine(lab);
            break;
        case ConsoleKind::Host:
            outcome = hostLine(lab);
            break;
    }
    // Only an outcome that asks for the shared tail gets it; lineAnswered below runs either way.
    if (outcome.tail) {
        // lkip runs only when the session named a host, and receives the address the outcome
        // carries with it.
        if (!outcome.labelHost.empty()) lkip(lab, outcome.labelHost, outcome.labelAddress);
        // A telnet may have rebound the window: the save goes to the device it shows now.
        if (std::string* saved = lab.transcript(lab.current(kind))) {
            *saved = lab.screen(kind).text();
        }
        refreshSummary(lab);
        if (outcome.resetCaption) resetCaption(lab, kind);
    }
    lineAnswered(lab, kind);
}

void onTimer(Lab& lab, TimerId id) {
    // The batch object lives until onTimer returns, so every store write made by the handler falls
    // inside one batch.
    Store::Batch batch(lab.store());
    switch (id) {
        case TimerId::Redraw:
            redrawTick(lab);
            break;
        case TimerId::RoutePass:
            Timer2Timer(lab);
            break;
        case TimerId::RouterLine:
            lineTimerTick(lab, ConsoleKind::Router);
            break;
        case TimerId::SwitchLine:
            lineTimerTick(lab, ConsoleKind::Switch);
            break;
        case TimerId::HostLine:
            lineTimerTick(lab, ConsoleKind::Host);
            break;
        case TimerId::RouterHelp:
            helpTimerTick(lab, ConsoleKind::Router);
            break;
        case TimerId::SwitchHelp:
            helpTimerTick(lab, ConsoleKind::Switch);
            break;
        case TimerId::Download:
            // A deleted router's download ends with it: nothing prints for it any more.
            if (lab.canvas.visible(lab.currentRouter)) {
                routerProgressTick(lab);
            } else {
                // The timer is stopped and progressRunning is cleared together, so the flag stays
                // in step with a timer that no longer ticks.
                lab.shell().stopTimer(TimerId::Download);
                lab.routerSession.progressRunning = false;
            }
            break;
        case TimerId::Clock:
            // clockTick is empty until it is installed. Calling an empty std::function throws, so
            // a tick before installation is skipped here.
            if (lab.clockTick) lab.clockTick(lab);
            break;
        // Any other timer id is ignored.
        default:
            break;
    }
}

}  // namespace parlek
