#pragma once
// A trigger zone (or interface control) of a level that asks the guide for one message of one
// task: when a body with one of its tags enters (or leaves) the zone, or when a control calls
// TriggerMessage. The Tag list is shared by every zone of the game that reacts to tags.
// Rules:
// - A body matches when its object's tag equals a Tag's name exactly, case included; a zone
//   with an empty tag list never fires.
// - An enter zone asks once per entry of a body, however many of its tags match; onTrigger
//   runs only the first time it fires.
// - Each zone fires only on the event it is set to; TriggerMessage only for InvokeByUi.
// - No guide in the level: the request is dropped (the zone still runs onTrigger).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/EventList.h"

class SnackbarMessages;

class SnackbarMessageController : public eng::Component {
 public:
  enum class TriggerEvent { TriggerEnter = 0, TriggerExit = 1, InvokeByUi = 2 };
  // The object tags trigger zones react to, spelled as the objects carry them.
  enum class Tag {
    Machine = 0,
    FirstTyre = 1,
    Player = 2,
    btnHit = 3,
    Pickable = 4,
    DetectableObject = 5,
    BombRange = 6,
    Magnet = 7,
    Stopper = 8,
    Stone = 9,
    End = 10,
    stoneCounter = 11,
    StoneRoller = 12,
  };
  static constexpr int TagCount = 13;
  // The tag's name as objects carry it; "" for a value outside the list.
  static std::string_view TagName(Tag tag);
  // Every name, in value order (for the data registry).
  static std::vector<std::string> TagNames();
  // Whether an object tagged objectTag matches any of tags.
  static bool Matches(const std::vector<Tag>& tags, std::string_view objectTag);

  int taskIndex = 0;
  int messageIndex = 0;
  TriggerEvent invokeOnSelectedEvent = TriggerEvent::TriggerEnter;
  std::vector<Tag> tags;
  eng::EventList onTrigger;

  void Start() override;
  void OnOverlapBegin(const eng::Contact& c) override;
  void OnOverlapEnd(const eng::Contact& c) override;
  void TriggerMessage();

 private:
  void Ask();
  bool _alreadyTriggered = false;
  eng::Handle<SnackbarMessages> _snackbarMessages;
};
