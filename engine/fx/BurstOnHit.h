#pragma once
// Fires an effect where its object runs into something at `minSpeed` m/s or more (the speed the
// two closed at along the contact's normal): a cement drop's splash, a stone's puff. The
// effect's strength grows with the speed, 1 at minSpeed, at most 3. With `once` it fires on the
// first such contact only, so a drop that lands and rolls on splashes once.
#include <string>

#include "engine/core/Component.h"

namespace eng {

class BurstOnHit : public Component {
 public:
  static void Register();
  std::string kind;  // an effect template under content/templates/effects/
  float minSpeed = 1;
  bool once = true;

  int fired() const { return fired_; }
  void OnContactBegin(const Contact& c) override;

 private:
  int fired_ = 0;
};

}  // namespace eng
