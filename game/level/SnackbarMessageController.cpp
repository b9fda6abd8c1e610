/*
 * Turns physics contacts and interface calls into requests to the level's guide. An overlap is
 * filtered first by the event the zone is set to, then by the other object's tag, and what passes
 * reaches Ask, as TriggerMessage does for InvokeByUi zones. The tag helpers are static, so other
 * code can use the same names.
 */
#include "game/level/SnackbarMessageController.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/level/SnackbarMessages.h"

namespace {
// Order must follow the Tag values, since TagName uses the value as the index: Stone is 9 and
// finds "Stone".
constexpr std::array<std::string_view, SnackbarMessageController::TagCount> kTagNames = {
    "Machine", "FirstTyre", "Player", "btnHit", "Pickable",     "DetectableObject", "BombRange",
    "Magnet",  "Stopper",   "Stone",  "End",    "stoneCounter", "StoneRoller"};
}

std::string_view SnackbarMessageController::TagName(Tag tag) {
  // A negative value turns into a huge size_t, so the one upper bound check rejects it too.
  auto i = static_cast<size_t>(tag);
  return i < kTagNames.size() ? kTagNames[i] : std::string_view{};
}

std::vector<std::string> SnackbarMessageController::TagNames() {
  return {kTagNames.begin(), kTagNames.end()};
}

bool SnackbarMessageController::Matches(const std::vector<Tag>& tags, std::string_view objectTag) {
  // Skipping empty names keeps an unlisted Tag value from matching an object without a tag.
  for (Tag t : tags)
    if (!TagName(t).empty() && TagName(t) == objectTag) return true;
  return false;
}

void SnackbarMessageController::Start() { _snackbarMessages = SnackbarMessages::Instance; }

void SnackbarMessageController::Ask() {
  SnackbarMessages* guide = _snackbarMessages.get();
  if (!guide) guide = SnackbarMessages::Instance;
  if (guide) guide->ShowTaskMessage(taskIndex, messageIndex);
}

void SnackbarMessageController::OnOverlapBegin(const eng::Contact& c) {
  if (invokeOnSelectedEvent != TriggerEvent::TriggerEnter) return;
  eng::Object* other = c.other.get();
  if (!other || !Matches(tags, other->tag)) return;
  eng::Console::Log("Snackbar collider hit tIndex " + std::to_string(taskIndex) + " msgIndex " +
                    std::to_string(messageIndex));
  Ask();
  // Set before Invoke, so a handler that causes another entry cannot run onTrigger twice.
  if (!_alreadyTriggered) {
    _alreadyTriggered = true;
    onTrigger.Invoke();
  }
}

void SnackbarMessageController::OnOverlapEnd(const eng::Contact& c) {
  if (invokeOnSelectedEvent != TriggerEvent::TriggerExit) return;
  eng::Object* other = c.other.get();
  if (other && Matches(tags, other->tag)) Ask();
}

void SnackbarMessageController::TriggerMessage() {
  if (invokeOnSelectedEvent == TriggerEvent::InvokeByUi) Ask();
}
