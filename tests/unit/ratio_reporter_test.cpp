/*
 * Checks that RatioReporter converts two benchmarks' times to one unit before dividing them. It
 * prints the row for the first benchmark with the ratio, that benchmark's own time and whether the
 * limit is met. Runs arrive one at a time through ReportRuns, and stdout is captured from the
 * first report through Finalize.
 */
#include "ratio_reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlek::bench {
namespace {

// Builds a one-iteration run whose real and CPU times are both the given seconds, so the time per
// iteration equals seconds; unit only sets how the time is displayed.
benchmark::BenchmarkReporter::Run run(const std::string& name, double seconds,
                                      benchmark::TimeUnit unit) {
    benchmark::BenchmarkReporter::Run r;
    r.run_name.function_name = name;
    r.iterations = 1;
    r.real_accumulated_time = seconds;
    r.cpu_accumulated_time = seconds;
    r.time_unit = unit;
    return r;
}

// Benchmarks of one table may report in different units; the ratio must not mix them
// (118 ms against 200 us is 590, not 0.59).
TEST(RatioReporter, RatioOfTimesInDifferentUnits) {
    // The entry names BM_Slow as the row and BM_Fast as its reference; the 1000 shows up in the
    // output as the time limit.
    RatioReporter reporter({{"BM_Slow", "BM_Fast", 0, 1000}});
    testing::internal::CaptureStdout();
    reporter.ReportRuns({run("BM_Slow", 0.118, benchmark::kMillisecond)});
    reporter.ReportRuns({run("BM_Fast", 200e-6, benchmark::kMicrosecond)});
    reporter.Finalize();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto row = out.find("\nBM_Slow ");
    ASSERT_NE(row, std::string::npos) << out;
    // Cuts out just the BM_Slow row, so the checks can't match text from other rows. The expected
    // ratio is 0.118 s / 0.0002 s = 590.
    const std::string line = out.substr(row + 1, out.find('\n', row + 1) - row - 1);
    EXPECT_NE(line.find(" 590.00 "), std::string::npos) << line;
    EXPECT_NE(line.find("118.000 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("time < 1000 ms: met"), std::string::npos) << line;
}

}  // namespace
}  // namespace parlek::bench
