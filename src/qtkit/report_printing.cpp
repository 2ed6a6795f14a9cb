/*
 * Prepares a printer for the score report and paints the title and lines onto it, starting new
 * pages as the lines run out of room. setUpReportPrinter sets page size, orientation and margins,
 * which need to be in place before paintReport opens its QPainter on the printer.
 */
#include "qtkit/report_printing.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "qtkit/fonts.h"

namespace parlek {

void setUpReportPrinter(QPrinter& printer, const QString& title) {
    printer.setPageSize(QPageSize(QPageSize::B5));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(title);
}

void paintReport(QPrinter* printer, const QString& title, const std::vector<std::string>& lines) {
    QPainter painter(printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    QFont titleFont = fixedFont();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    // The title band is two lines of the title face tall, and the title is centred in it.
    const qreal titleHeight = QFontMetricsF(titleFont, printer).height() * 2;
    painter.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignCenter, title);
    QFont body = fixedFont();
    body.setPointSize(10);
    painter.setFont(body);
    const qreal step = QFontMetricsF(body, printer).lineSpacing();
    qreal y = titleHeight + step;
    for (const auto& line : lines) {
        // Starts a page when the next baseline would fall past the page height; the new page's
        // first baseline is one line spacing down.
        if (y + step > page.height()) {
            printer->newPage();
            y = step;
        }
        painter.drawText(QPointF(0, y), QString::fromStdString(line));
        y += step;
    }
}

}  // namespace parlek
