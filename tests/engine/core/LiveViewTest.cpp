#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/data/Host.h"
#include "support/Recorder.h"

namespace {

std::filesystem::path TestContent() { return std::filesystem::path(TAVROLO_TEST_DATA) / "content"; }

std::vector<std::string> Labels(eng::World::LiveView<test::Recorder> view) {
  std::vector<std::string> out;
  for (test::Recorder* r : view) out.push_back(r->label);
  return out;
}

// One view, kept while components come and go, reads the world's list as it is now.
TEST(LiveView, SeesAddsAndRemovesAsTheyHappen) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})"));
  auto& w = host.world();
  auto view = w.Live<test::Recorder>();
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"a", "b"}));
  auto* c = w.CreateObject("C")->AddComponent<test::Recorder>();
  c->label = "c";
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"a", "b", "c"}));
  w.Find("A")->SetActive(false);
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"b", "c"}));
  w.Destroy(w.Find("B"));  // gone from the view at once, though torn down at the frame's end
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"c"}));
  EXPECT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0], c);
  host.Step(1);
  EXPECT_EQ(Labels(view), (std::vector<std::string>{"c"}));
}

// Switching components off and on while walking a view neither crashes nor repeats one.
TEST(LiveView, WalkingWhileTheListChangesVisitsEachAtMostOnce) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]},
    {"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]})"));
  auto& w = host.world();
  std::vector<std::string> seen;
  for (test::Recorder* r : w.Live<test::Recorder>()) {
    seen.push_back(r->label);
    if (r->label == "a") {
      w.Find("C")->SetActive(false);
      for (int i = 0; i < 50; ++i)
        w.CreateObject("More")->AddComponent<test::Recorder>()->label = "m";
    }
  }
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "a");
  EXPECT_EQ(seen[1], "b");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "c"), 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "a"), 1);
}

}  // namespace
