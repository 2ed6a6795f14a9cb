// The score report on paper, as both programs print it: B5 portrait, 10 mm margins, the
// title centred, the lines in a fixed-pitch face so that names and scores stand in columns.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QPrinter;

namespace parlek {

void setUpReportPrinter(QPrinter& printer, const QString& title);
void paintReport(QPrinter* printer, const QString& title, const std::vector<std::string>& lines);

}  // namespace parlek
