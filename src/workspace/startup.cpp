/*
 * Sets up a run of the lab, ends it, and sends each timer tick to its handler. startRun resets the
 * program-wide values, loads the settings, re-creates the store, resets the transcripts and
 * installs the router, switch and host sessions, in that order, and starts the one-second clock
 * only at the end. orderlyExit writes the layout before it copies sim.ini to simb.ini, and deletes
 * sim.ini only after the copy. onTimer opens one store batch around whichever handler the tick
 * selects.
 */
#include "workspace/startup.h"

#include "classroom/teacher_link.h"
#include "console/help.h"
#include "console/line_discipline.h"
#include "engine/route_pass.h"
#include "model/lab.h"
#include "host/session.h"
#include "model/startup.h"
#include "router/session.h"
#include "switch/session.h"
#include "workspace/cabling.h"
#include "workspace/canvas.h"

namespace parlek {

std::string mainCaption() {
    return " Parlek 3.0" + std::string(20, ' ') + "* 欢迎使用Parlek路由模拟软件 ";
}

void startRun(Lab& lab) {
    // Each run begins on the devices named ROA, SWA and PCA, whatever the previous run had
    // selected.
    lab.currentRouter = "ROA";
    lab.currentSwitch = "SWA";
    lab.currentHost = "PCA";
    // The line discipline starts as if a blank had been typed last.
    lab.previousKey = 32;
    lab.telnetTarget.clear();
    lab.settings.load(lab.filePath("parlek.conf"));
    startStore(lab.store(), lab.programDir());
    lab.resetTranscripts();
    installRouterSession(lab);
    installSwitchSession(lab);
    installHostSession(lab);
    // The clock starts last, so its first tick, 1000 ms later, reaches Timer4Timer only after all
    // three console sessions are installed.
    lab.shell().startTimer(TimerId::Clock, 1000);
}

void orderlyExit(Lab& lab) {
    // savep comes first so that the copy below carries the layout just written, not the store as
    // it was before.
    savep(lab);
    lab.store().copyFile(lab.filePath("sim.ini"), lab.filePath("simb.ini"), Durability::Kept);
    // The delete follows the copy, so the contents of sim.ini always survive in simb.ini.
    lab.store().deleteFile(lab.filePath("sim.ini"));
}

void onTimer(Lab& lab, TimerId id) {
    // The batch lives for the whole switch, so every store write made by a handler belongs to one
    // batch that ends when onTimer returns.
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
            routerProgressTick(lab);
            break;
        case TimerId::Clock:
            Timer4Timer(lab);
            break;
        // Any other timer id does nothing, inside a batch with no writes.
        default:
            break;
    }
}

}  // namespace parlek
