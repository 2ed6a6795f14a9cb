// parlek: the desktop program.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "classroom/teacher_link.h"
#include "lab/lab.h"
#include "lab/startup.h"
#include "model/program_dir.h"
#include "qtkit/display.h"
#include "qtkit/translation.h"
#include "ui/debug_dump.h"
#include "ui/main_window.h"
#include "ui/qt_shell.h"

int main(int argc, char** argv) {
    // Answered before any window exists, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--version") {
            std::printf("parlek %s\n", PARLEK_VERSION);
            return 0;
        }
    }
    if (!parlek::haveDisplay()) {
        std::fprintf(stderr, "parlek: no display to show the window on (DISPLAY is not set)\n");
        return 1;
    }
    // Qt takes its own options out of argv here; what is left is ours.
    QApplication app(argc, argv);
    std::string dir;
    std::string labFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (labFile.empty() && !arg.empty() && arg.front() != '-') {
            labFile = arg;
        } else {
            std::fprintf(stderr, "usage: parlek [--dir DIR] [LAB]\n");
            return 2;
        }
    }
    // The desktop entry's name and icon, so the window joins its launcher.
    QApplication::setDesktopFileName(QStringLiteral("parlek"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("parlek")));
    parlek::installQtTranslation(app);
    if (dir.empty()) dir = parlek::defaultProgramDir();
    if (!parlek::ensureWritableDir(dir)) {
        std::fprintf(stderr, "parlek: no writable program directory%s%s\n", dir.empty() ? "" : ": ",
                     dir.c_str());
        return 1;
    }
    parlek::QtShell shell;
    parlek::Lab lab(dir, &shell);
    parlek::Tmain main(lab);
    shell.attach(lab, main);
    parlek::startRun(lab);
    parlek::installClassroom(lab);
    parlek::installDebugDump(lab, main);
    main.refresh();
    main.show();
    if (!labFile.empty()) {
        // Once the window is up, so that a message about the file has it as its parent.
        QTimer::singleShot(0, &main, [&lab, &main, labFile] {
            parlek::openLabAtStart(lab, labFile);
            main.refresh();
        });
    }
    return app.exec();
}
