/*
 * Registers a base, two derived components and an enum, then uses them through the registry's
 * descriptions alone: find the type by name, create it, and read, write or call its members. The
 * registry is shared by the whole process, so each test first calls RegisterOnce, whichever runs
 * first.
 */
#include <gtest/gtest.h>

#include "engine/data/Registry.h"

namespace {

// A base with a field of its own and two kinds deriving from it.
class Gauge : public eng::Component {
 public:
  int slot = 0;
  void Reset() { slot = 0; }
};
class Dial : public Gauge {
 public:
  float needle = 0;
};
class Meter : public Gauge {};

enum class Side { Left = 1, Right = 4 };

// The guard lets every test ask for the registration, alone or in any order, without listing the
// same types twice.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::Registry::Get();
  r.Base<Gauge>().field("slot", &Gauge::slot).op("Reset", &Gauge::Reset);
  r.Type<Dial>("RegistryTestDial").field("needle", &Dial::needle).base<Gauge>();
  r.Type<Meter>("RegistryTestMeter").base<Gauge>();
  r.Enum<Side>("Side", {{Side::Left, "Left"}, {Side::Right, "Right"}});
}

TEST(Registry, BaseFieldsAreDescribedOnceAndReadThroughEachDerivedType) {
  RegisterOnce();
  auto& r = eng::Registry::Get();
  // The base is no type scene data can name.
  EXPECT_EQ(r.Find("Gauge"), nullptr);
  for (const char* name : {"RegistryTestDial", "RegistryTestMeter"}) {
    const eng::TypeInfo* info = r.Find(name);
    ASSERT_NE(info, nullptr);
    auto made = info->create();
    eng::LoadContext ctx;
    const eng::FieldInfo* slot = info->FindField("slot");
    ASSERT_NE(slot, nullptr) << name;
    // Field access goes through owner(), which turns the created component into the pointer that
    // the field's accessors expect; an operation takes the component itself.
    slot->read(info->owner(made.get()), 7, ctx);
    EXPECT_TRUE(ctx.ok());
    EXPECT_EQ(static_cast<Gauge*>(made.get())->slot, 7) << name;
    EXPECT_EQ(slot->write(info->owner(made.get())), 7);
    ASSERT_NE(info->FindOp("Reset"), nullptr);
    info->FindOp("Reset")->call(made.get(), {});
    EXPECT_EQ(static_cast<Gauge*>(made.get())->slot, 0);
  }
  // Fields keep the order they were listed in.
  EXPECT_EQ(r.Find("RegistryTestDial")->fields[0].name, "needle");
}

TEST(Registry, EnumsAreValueNamePairsWithoutPadding) {
  RegisterOnce();
  using Codec = eng::FieldCodec<Side>;
  struct Case {
    eng::json in;
    bool ok;
    Side out;
  };
  // The values 1 and 4 leave gaps, so a number counts only if it is listed: 4 reads as Right,
  // while 0 and 2 fail. A failed read leaves the target as it was, here Left.
  for (const Case& c : {Case{"Right", true, Side::Right}, Case{"Left", true, Side::Left},
                        Case{4, true, Side::Right}, Case{0, false, Side::Left},
                        Case{"", false, Side::Left}, Case{2, false, Side::Left}}) {
    Side v = Side::Left;
    eng::LoadContext ctx;
    Codec::Read(c.in, v, ctx);
    EXPECT_EQ(ctx.ok(), c.ok) << c.in;
    EXPECT_EQ(v, c.out) << c.in;
  }
  EXPECT_EQ(Codec::Write(Side::Right), "Right");
  eng::LoadContext ctx;
  Side v = Side::Left;
  Codec::Read("Up", v, ctx);
  ASSERT_EQ(ctx.errors.size(), 1u);
  // The closing bracket right after "Right" shows that the list of choices holds the two names and
  // nothing more.
  EXPECT_NE(ctx.errors[0].message.find("(one of: Left, Right)"), std::string::npos)
      << ctx.errors[0].Text();
}

}  // namespace
