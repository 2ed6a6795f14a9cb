/*
 * Writes a plain-text snapshot of the windows and the core for outside tests. The signal handler
 * only sets a flag. A 50 ms timer on the GUI thread notices the flag and writes the file, and a
 * final dump is written when the application quits. debugDump builds the text in a fixed order:
 * canvas origin, window geometries, canvas items, console screens, then device transcripts.
 */
#include "ui/debug_dump.h"

#include <QCoreApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <csignal>

#include "lab/lab.h"
#include "model/naming.h"
#include "ui/canvas_view.h"
#include "ui/console_window.h"
#include "ui/main_window.h"
#include "workspace/canvas.h"

namespace parlek {

namespace {

// The handler writes only this sig_atomic_t flag, and all the real work happens later in the timer
// on the GUI thread.
volatile std::sig_atomic_t dumpRequested = 0;

void requestDump(int) {
    dumpRequested = 1;
}

QString windowLine(const QString& name, const QWidget* w) {
    // A window that does not exist still gets a line, with all fields zero, so every dump lists
    // the same windows.
    if (w == nullptr) return QStringLiteral("window %1 0 0 0 0 0\n").arg(name);
    const QRect g = w->frameGeometry();
    return QStringLiteral("window %1 %2 %3 %4 %5 %6\n")
        .arg(name)
        .arg(w->isVisible() ? 1 : 0)
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

QString block(const QString& head, const std::string& text) {
    QString body = QString::fromStdString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A trailing newline is added when missing so "==end==" always starts its own line.
    if (!body.endsWith(QLatin1Char('\n'))) body += QLatin1Char('\n');
    return head + QLatin1Char('\n') + body + QStringLiteral("==end==\n");
}

void writeDump(Lab& lab, Tmain& main, const QString& file) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a reader
    // never sees a half-written dump. If open fails, no file is written and nothing is reported.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(debugDump(lab, main).toUtf8());
    out.commit();
}

}  // namespace

QString debugDump(Lab& lab, Tmain& main) {
    QString out;
    const QPoint origin = main.canvas()->mapToGlobal(QPoint(0, 0));
    out += QStringLiteral("canvas %1 %2\n").arg(origin.x()).arg(origin.y());
    out += windowLine(QStringLiteral("main"), &main);
    out += windowLine(QStringLiteral("TForm1"), main.console(ConsoleKind::Router));
    out += windowLine(QStringLiteral("TForm7"), main.console(ConsoleKind::Switch));
    out += windowLine(QStringLiteral("TForm13"), main.console(ConsoleKind::Host));
    out += windowLine(QStringLiteral("TForm99"), main.help());
    for (const char* name : {"TForm2", "TForm3", "TForm21", "TForm22", "TForm8", "TForm9"}) {
        out += windowLine(QString::fromUtf8(name), main.window(QString::fromUtf8(name)));
    }
    out += windowLine(QStringLiteral("TForm4"), main.reportPreview());
    for (const Item& it : lab.canvas.items) {
        // Items with zero width are left out of the dump.
        if (it.width == 0) continue;
        out += QStringLiteral("item %1 %2 %3 %4 %5 %6\n")
                   .arg(QString::fromStdString(it.name))
                   .arg(it.left)
                   .arg(it.top)
                   .arg(it.width)
                   .arg(it.height)
                   .arg(it.visible ? 1 : 0);
    }
    out += block(QStringLiteral("screen router"), lab.screen(ConsoleKind::Router).text());
    out += block(QStringLiteral("screen switch"), lab.screen(ConsoleKind::Switch).text());
    out += block(QStringLiteral("screen host"), lab.screen(ConsoleKind::Host).text());
    auto transcripts = [&](const auto& names) {
        for (std::string_view name : names) {
            // Devices without a transcript add no block.
            const std::string* t = lab.transcript(name);
            if (t != nullptr) {
                // Only the first three bytes of the name go into the heading.
                out += block(QStringLiteral("transcript ") + QString::fromUtf8(name.data(), 3), *t);
            }
        }
    };
    transcripts(kRouters);
    transcripts(kSwitches);
    transcripts(kHosts);
    return out;
}

void installDebugDump(Lab& lab, Tmain& main) {
    const QString file = qEnvironmentVariable("PARLEK_DUMP");
    if (file.isEmpty()) return;
    // The handler is installed only when PARLEK_DUMP is set, so without it SIGUSR1 keeps its
    // default action.
    std::signal(SIGUSR1, requestDump);
    // Parenting the timer to the main window ends the polling along with that window.
    auto* poll = new QTimer(&main);
    QObject::connect(poll, &QTimer::timeout, &main, [&lab, &main, file] {
        if (dumpRequested == 0) return;
        dumpRequested = 0;
        writeDump(lab, main, file);
    });
    poll->start(50);
    // Writes one last dump at quit whether or not a signal ever came.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &main,
                     [&lab, &main, file] { writeDump(lab, main, file); });
}

}  // namespace parlek
