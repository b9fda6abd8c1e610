/*
 * Overlap events with objects carrying the range tag set and clear one handle, which Range()
 * reads.
 */
#include "game/machines/FollowMachine.h"

#include "engine/core/Log.h"

void FollowMachine::OnOverlapBegin(const eng::Contact& contact) {
  eng::Object* other = contact.other.get();
  if (!other || other->tag != kRangeTag) return;
  _range = other;
  eng::Console::Log("follow range found");
}

void FollowMachine::OnOverlapEnd(const eng::Contact& contact) {
  eng::Object* other = contact.other.get();
  // Where ranges overlap, leaving the older one keeps the newer.
  if (!other || other->tag != kRangeTag || !(_range == other)) return;
  _range.reset();
  eng::Console::Log("Exit From range");
}
