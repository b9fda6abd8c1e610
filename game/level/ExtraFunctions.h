#pragma once
// The gold-collection goal some levels are won by: once the objects loop holds enough gold
// pieces, the player is paid one coin per piece and the level ends.
#include "engine/core/Component.h"
#include "engine/data/EventList.h"

class ExtraFunctions : public eng::Component {
 public:
  // Run once, when the goal is reached.
  eng::EventList invokeObj;

  // Shows the progress in the alert's description and pays out when the goal is reached.
  void SetHomeAlertDescriptions(int totalGold);

 private:
  bool _finished = false;
};
