#include <gtest/gtest.h>

#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/physics/Probes.h"

namespace {

TEST(Report, ALiveFactIsReadWhenTheReportIsReadAndKeptWhenItEnds) {
  eng::Report::Clear();
  int reads = 0;
  double value = 1;
  auto id = eng::Report::AddLive("speed", [&] {
    ++reads;
    return nlohmann::json(value);
  });
  value = 2;
  value = 3;
  EXPECT_EQ(reads, 0);  // nothing is made until someone reads
  EXPECT_EQ(eng::Report::Data()["speed"], 3.0);
  eng::Report::Clear();  // the stored facts go; a live one comes back on the next read
  value = 4;
  EXPECT_EQ(eng::Report::Data()["speed"], 4.0);
  eng::Report::EndLive(id);
  value = 5;
  EXPECT_EQ(eng::Report::Data()["speed"], 4.0);
  EXPECT_EQ(reads, 3);
  eng::Report::EndLive(id);  // twice does nothing
  eng::Report::EndLive(0);
  eng::Report::Clear();
}

// A travel report keeps reading its object while it runs, and keeps the last figure once its
// object is switched off or its scene is gone.
TEST(Report, TravelReportFollowsItsObjectUntilItGoes) {
  eng::Report::Clear();
  {
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [
      {"name": "Cart", "position": [1, 0], "components": [{"type": "TravelReport"}]}]})"))
        << host.errors()[0];
    host.Step(1);
    auto* cart = host.world().Find("Cart");
    cart->position({3.5f, 0, 0});
    EXPECT_FLOAT_EQ(eng::Report::Data()["CartMovedX"].get<float>(), 2.5f);
    cart->SetActive(false);
    cart->position({9, 0, 0});
    EXPECT_FLOAT_EQ(eng::Report::Data()["CartMovedX"].get<float>(), 2.5f);
    cart->SetActive(true);
    cart->position({4, 0, 0});
    EXPECT_FLOAT_EQ(eng::Report::Data()["CartMovedX"].get<float>(), 3.f);
  }
  EXPECT_FLOAT_EQ(eng::Report::Data()["CartMovedX"].get<float>(), 3.f);
  eng::Report::Clear();
}

}  // namespace
