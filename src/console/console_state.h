// The consoles' slice of a run: the three console windows the core keeps, the saved
// transcripts of every device, and the values the line discipline shares.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_discipline.h"
#include "console/screen.h"
#include "model/run_context.h"

namespace parlek {

// The window state of one console kind that the core keeps (the window draws it).
struct ConsoleWindow {
    Screen screen;  // Memo1
    std::string caption;
    int width = 450;
    int left = 0;
    bool visible = false;
};

inline constexpr std::string_view kHostBanner =
    "Red Hat Linux release 7.3 (Valhalla)\r\nKernel 2.4.18-3 on an i686\r\n\r\n";

// What an entered line left for the tail that follows every line: its console's
// transcript saved, the summary refreshed, the caption reset, a host address label.
struct LineOutcome {
    // The line leaves transcript, summary and caption as they are.
    static LineOutcome untouched() {
        LineOutcome o;
        o.tail = false;
        return o;
    }
    static LineOutcome saved(bool resetCaption) {
        LineOutcome o;
        o.resetCaption = resetCaption;
        return o;
    }

    // False when the line leaves transcript, summary and caption as they are (a switch
    // display, a boot menu line, a closed host window).
    bool tail = true;
    bool resetCaption = false;
    // The host whose address label shows `labelAddress` ("A M"); empty: no label change.
    std::string labelHost;
    std::string labelAddress;
};

class ConsoleState;

// A router's or switch's ping transcript goes to the active console, unless that is
// the host console, which prints its own.
void printPingOnActive(ConsoleState& lab, const std::vector<std::string>& lines);

class ConsoleState : public virtual RunContext {
  public:
    ConsoleWindow& console(ConsoleKind kind) { return consoles_[consoleIndex(kind)]; }
    const ConsoleWindow& console(ConsoleKind kind) const { return consoles_[consoleIndex(kind)]; }
    Screen& screen(ConsoleKind kind) { return console(kind).screen; }

    // Transcript slot of a router, switch or host; nullptr for any other name.
    std::string* transcript(std::string_view device);
    // Transcripts as a run starts them: routers and switches "<Quidway>", hosts empty.
    // An open console shows its device's new transcript at once, and what was waiting
    // to be processed there is forgotten.
    void resetTranscripts();

    // Double-click on a device: binds its kind's console and shows its transcript.
    void openDevice(std::string_view device);
    // Closes a console window from the core (its device left the canvas); the input
    // waiting there is forgotten.
    void closeConsole(ConsoleKind kind);
    // A console window became the active window.
    void activate(ConsoleKind kind);

    std::string promptName = "Quidway";
    int historyBase = 0;
    int previousKey = 0;
    ConsoleKeys keys;

  protected:
    ConsoleState();

  private:
    void fillTranscripts();
    // The screen text opening `device` shows; a host's first opening adds the banner.
    const std::string& openingText(std::string_view device);

    std::array<ConsoleWindow, 3> consoles_;
    std::array<std::string, 20> transcripts_;
};

}  // namespace parlek
