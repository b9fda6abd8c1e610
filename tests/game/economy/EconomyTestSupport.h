#pragma once
// Shared by the store and advert tests: the boot fixture with a store double, an alert window
// and a home scene holding the save controller and the managers under test.
#include <string>
#include <vector>

#include "../core/BootTestSupport.h"
#include "engine/core/Report.h"
#include "game/economy/IAPManager.h"
#include "game/ui/AlertManager.h"
#include "platform/store/FakeStore.h"

namespace economytest {

class EconomyTest : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    Services::store(&store);
    IAPManager::ResetRunState();
    eng::Report::Clear();
  }
  void TearDown() override {
    BootTest::TearDown();
    IAPManager::ResetRunState();
  }
  void NewRun() {
    BootTest::NewRun();
    IAPManager::ResetRunState();
  }
  // Home with the save controller and `extra` objects, opened and started.
  void StartHome(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> objects = {boottest::Controller(99)};
    objects.insert(objects.end(), extra.begin(), extra.end());
    SetScenes({{"Home", boottest::SceneOf(objects)}});
    Open(0);
    host->Step(1);
  }
  CloudVariables& profile() { return *CloudVariables::Instance(); }

  plat::FakeStore store;
  AlertManager alert;  // the message alert every grant goes through
};

inline const char* kIap = R"({"name":"IAPManager","components":[{"type":"IAPManager"}]})";

}  // namespace economytest
