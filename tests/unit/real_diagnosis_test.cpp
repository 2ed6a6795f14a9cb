/*
 * Compares the classroom ping with a real-network ping. diagnose runs both for a source and an
 * address, keeps the real network's events and, when the answers differ, one sentence naming the
 * real cause. diagnosisText shows that sentence, scoreExercise appends it to ping rules without
 * changing scores, and showHop places one event on the canvas. Labs come from the shared real_labs
 * topologies, adjusted with set, keys and trunk.
 */
#include "workspace/real_diagnosis.h"

#include <gtest/gtest.h>

#include <string>

#include "classroom/self_test.h"
#include "real_labs.h"
#include "test_support.h"
#include "workspace/canvas.h"
#include "workspace/diagnosis.h"

namespace parlek {
namespace {

using namespace test::labs;
using test::build;
using test::LabFixture;

struct Disagreement {
    const char* name;
    Topology lab;
    const char* source;
    const char* address;
    // An empty sentence must go with equal classroom and real answers, and a non-empty one with
    // differing answers.
    const char* sentence;  // "" when both networks answer alike
};

const Disagreement kDisagreements[] = {
    {"NoReturnRoute", kTwoRouters + set("ROB", "ip route", ""), "PCA", "20.0.0.2",
     "真实网络中 ROB 没有回到 10.0.0.2 的路由，回程被丢弃"},
    {"FourSwitchesInAChain", kFourSwitches, "PCA", "10.0.0.3",
     "真实网络中二层交换可以跨越任意多台交换机，请求经 PCA → SWA → SWB → SWC → SWD → PCB "
     "送达，回程也能回来"},
    {"AclBlocksOnlyTheReply",
     kTwoRouters +
         set("ROB", "ROBf0 in", "101@deny icmp any any icmp-type echo-reply|permit ip any any|"),
     "PCA", "20.0.0.2",
     "真实网络中 ROB 在 ROBf0 入方向的访问控制列表拒绝了回程（acl 101 rule 1 \"deny icmp any "
     "any icmp-type echo-reply\"）"},
    {"StaticRoutesBothWays", kTwoRouters, "PCA", "20.0.0.2", ""},
};

class RealDifference : public ::testing::TestWithParam<Disagreement> {};

TEST_P(RealDifference, OneSentenceFromTheEngineEvents) {
    const Disagreement& c = GetParam();
    LabFixture f;
    build(f, c.lab);
    const Diagnosis d = diagnose(f.lab(), c.source, c.address);
    // Both answers are printed when the sentence does not match, to show which side changed.
    EXPECT_EQ(d.difference, c.sentence)
        << "classroom " << d.reachable << ", real " << d.realReachable;
    EXPECT_EQ(d.reachable != d.realReachable, std::string(c.sentence) != "");
    // The real run must record events even when the two answers agree.
    EXPECT_FALSE(d.events.empty());
    // The window's text carries both answers and the sentence.
    const std::string text = diagnosisText(d);
    // The text must state the real answer and contain the sentence. An empty sentence is found at
    // position 0, so for StaticRoutesBothWays that second check always holds.
    EXPECT_NE(text.find(d.realReachable ? "真实网络：可达" : "真实网络：不可达"),
              std::string::npos);
    EXPECT_NE(text.find(c.sentence), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Labs, RealDifference, ::testing::ValuesIn(kDisagreements),
                         [](const auto& p) { return std::string(p.param.name); });

// Sentences for drops the classroom may also see, asked of the engine's result directly.
TEST(RealDifferenceSentence, DropsInOtherPlaces) {
    const struct {
        Topology lab;
        const char* sentence;
    } cases[] = {
        {kTwoSwitches + kF8Trunks + trunk("SWAf8", "3"),
         "真实网络中 VLAN 2 不允许通过中继端口 SWAf8，请求被丢弃"},
        {kTwoSwitches, "真实网络中 PCA 问 10.0.0.3 的 ARP 没有应答，请求发不出去"},
    };
    // Each lab must be unreachable in the real network. With the classroom answer false as well,
    // the two agree and the sentence must be empty.
    for (const auto& c : cases) {
        LabFixture f;
        build(f, c.lab);
        const real::Result r = real::ping(f.store(), "PCA", "10.0.0.3");
        ASSERT_FALSE(r.reachable) << c.sentence;
        EXPECT_EQ(realDifference(true, r, "10.0.0.3"), c.sentence);
        EXPECT_EQ(realDifference(false, r, "10.0.0.3"), "");
    }
}

// The self-test marks the ping rules a real network answers otherwise, score unchanged.
TEST(RealDifferenceSelfTest, MarksOnlyTheDifferingPingRules) {
    LabFixture f;
    build(f, kTwoRouters + set("ROB", "ip route", ""));
    const Diagnosis d = diagnose(f.lab(), "PCA", "20.0.0.2");
    ASSERT_TRUE(d.reachable);
    // Three rules: two positive pings worth 5 and 3 and one negated ping worth 2, the number after
    // ";" being the points.
    const ScoreWindow w =
        scoreExercise(f.lab(), {"ping PCA>PCB;5", "ping PCA>ROAf0;3", "!ping PCA>PCB;2"});
    ASSERT_EQ(w.reasons.size(), 4u);
    EXPECT_EQ(w.scores[0], "5");
    // PCA>PCB passes in the classroom, and its reason is just the separator and the real-network
    // note, since the return is dropped there; the ping to ROAf0 gets no note.
    EXPECT_EQ(w.reasons[0], "｜真实网络中 ROB 没有回到 10.0.0.2 的路由，回程被丢弃");
    EXPECT_EQ(w.scores[1], "3");
    EXPECT_EQ(w.reasons[1], "");
    // The negated rule fails and scores 0 but still gets the note, and the total of 5 + 3 = 8
    // shows the note leaves scores unchanged.
    EXPECT_EQ(w.scores[2], "0");
    EXPECT_NE(w.reasons[2].find(" ｜真实网络中 ROB 没有回到 10.0.0.2 的路由"), std::string::npos)
        << w.reasons[2];
    EXPECT_EQ(w.total, 8);
}

// A replay puts the canvas at one event: its device, the cable it leaves by, the packet
// along it; delivered events sit at their device at the end of the cable they came by.
TEST(RealReplay, CurrentHopOnTheCanvas) {
    LabFixture f;
    // The ROAs0x/y and ROBs0x/y values are the numbers the serial cable's segment is expected to
    // carry: (100, 50) to (300, 60).
    build(f, kTwoRouters + keys({{"ROA", "ROAs0x", "100"},
                                 {"ROA", "ROAs0y", "50"},
                                 {"ROB", "ROBs0x", "300"},
                                 {"ROB", "ROBs0y", "60"}}));
    const Diagnosis d = diagnose(f.lab(), "PCA", "20.0.0.2");
    ASSERT_TRUE(d.realReachable);
    int out = -1;
    // Keeps the last request-leg event where ROA leaves by ROAs0.
    for (std::size_t i = 0; i < d.events.size(); ++i) {
        const real::Event& e = d.events[i];
        if (e.leg != real::Event::Leg::Request) continue;
        if (e.device == "ROA" && e.portOut == "ROAs0") out = static_cast<int>(i);
    }
    ASSERT_GE(out, 0);
    Canvas& canvas = f.lab().canvas;
    // 0.25 places the packet a quarter of the way along that cable.
    showHop(canvas, f.store(), d.events, out, 0.25);
    ASSERT_TRUE(canvas.hop && canvas.hop->cable);
    EXPECT_EQ(canvas.hop->device, "ROA");
    EXPECT_EQ(*canvas.hop->cable, (Segment{100, 50, 300, 60}));
    EXPECT_DOUBLE_EQ(canvas.hop->along, 0.25);
    // An index one past the last event clears the hop, and clearDiagnosis must leave it cleared.
    showHop(canvas, f.store(), d.events, static_cast<int>(d.events.size()));
    EXPECT_FALSE(canvas.hop);
    clearDiagnosis(f.lab());
    EXPECT_FALSE(canvas.hop);
}

}  // namespace
}  // namespace parlek
