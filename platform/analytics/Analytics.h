#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace plat {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

const char* ToString(ProgressionStatus status);
const char* ToString(ResourceFlow flow);

// The kinds of event the game sends. None has a field for the player's identity: analytics must
// never learn who the player is.
struct DesignEvent {
  std::string eventId;  // "Category:Detail", e.g. "LowCoins:Petrol"
  std::optional<float> value;
  bool operator==(const DesignEvent&) const = default;
};
struct ProgressionEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string progression1;  // season
  std::string progression2;  // level
  std::optional<int> score;
  bool operator==(const ProgressionEvent&) const = default;
};
struct ResourceEvent {
  ResourceFlow flow = ResourceFlow::Source;
  std::string currency;  // a GameCurrencyType name
  float amount = 0;
  std::string itemType;  // a ResourceType name
  std::string itemId;
  bool operator==(const ResourceEvent&) const = default;
};
struct CustomEvent {
  std::string name;
  std::map<std::string, std::string> parameters;
  bool operator==(const CustomEvent&) const = default;
};
using AnalyticsEvent = std::variant<DesignEvent, ProgressionEvent, ResourceEvent, CustomEvent>;

// The analytics service. The typed calls build an event and hand it to the backend; texts that
// look like an e-mail address are blanked first, as a last guard against leaking one by mistake.
class Analytics {
 public:
  static constexpr const char* kRedacted = "[redacted]";

  virtual ~Analytics() = default;

  virtual void Initialize() = 0;

  void Design(const std::string& eventId);
  void Design(const std::string& eventId, float value);
  void Progression(ProgressionStatus status, const std::string& progression1,
                   const std::string& progression2);
  void Progression(ProgressionStatus status, const std::string& progression1,
                   const std::string& progression2, int score);
  void Resource(ResourceFlow flow, const std::string& currency, float amount,
                const std::string& itemType, const std::string& itemId);
  void Custom(const std::string& name, const std::map<std::string, std::string>& parameters);

  // Whether `text` holds something shaped like an e-mail address.
  static bool LooksLikeEmail(const std::string& text);

 protected:
  virtual void Record(const AnalyticsEvent& event) = 0;

 private:
  void Send(AnalyticsEvent event);
};

}  // namespace plat
