/*
 * Turns the typed calls into events and passes them to the backend's Record through one funnel,
 * Send. Send works on its own copy of the event: a visitor tests each text field, replaces those
 * that match, and notes that it did so. Record is therefore handed the edited copy, and the
 * caller's strings stay as they were. A text field added to an event struct needs its own line in
 * the visitor.
 */
#include "platform/analytics/Analytics.h"

#include <cctype>
#include <utility>

#include "engine/io/Log.h"

namespace plat {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Unknown";
}

const char* ToString(ResourceFlow flow) { return flow == ResourceFlow::Source ? "Source" : "Sink"; }

bool Analytics::LooksLikeEmail(const std::string& text) {
  // Something before an "@" and a dotted domain after it, with no blank between.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    auto isWordChar = [&](std::size_t i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '+';
    };
    // With nothing usable before this "@", the search moves on to the next one, so one stray "@"
    // does not end it.
    if (at == 0 || !isWordChar(at - 1)) continue;
    std::size_t end = at + 1;
    bool dotted = false;
    for (; end < text.size() && isWordChar(end); ++end) {
      if (text[end] == '.') dotted = true;
    }
    if (end > at + 1 && dotted) return true;
  }
  return false;
}

namespace {

bool Scrub(std::string& text) {
  if (!Analytics::LooksLikeEmail(text)) return false;
  // The whole text goes, not just the address in it.
  text = Analytics::kRedacted;
  return true;
}

struct Scrubber {
  bool scrubbed = false;
  void operator()(DesignEvent& e) { scrubbed |= Scrub(e.eventId); }
  void operator()(ProgressionEvent& e) {
    scrubbed |= Scrub(e.progression1);
    scrubbed |= Scrub(e.progression2);
  }
  void operator()(ResourceEvent& e) {
    scrubbed |= Scrub(e.currency);
    scrubbed |= Scrub(e.itemType);
    scrubbed |= Scrub(e.itemId);
  }
  void operator()(CustomEvent& e) {
    scrubbed |= Scrub(e.name);
    // Keys in a map cannot be changed in place, so the map is rebuilt. Keys that both become the
    // redacted text merge into one entry, and the later value stays.
    std::map<std::string, std::string> clean;
    for (const auto& [name, text] : e.parameters) {
      std::string key = name;
      std::string value = text;
      scrubbed |= Scrub(key);
      scrubbed |= Scrub(value);
      clean[key] = value;
    }
    e.parameters = std::move(clean);
  }
};

}  // namespace

void Analytics::Send(AnalyticsEvent event) {
  Scrubber scrubber;
  // The visitor is passed as a named object so that its flag can be read afterwards.
  std::visit(scrubber, event);
  // Says only that it happened: repeating the text would defeat the point.
  if (scrubber.scrubbed) eng::Log("analytics: blanked an e-mail address in an event");
  Record(event);
}

void Analytics::Design(const std::string& eventId) { Send(DesignEvent{eventId, std::nullopt}); }

void Analytics::Design(const std::string& eventId, float value) {
  Send(DesignEvent{eventId, value});
}

void Analytics::Progression(ProgressionStatus status, const std::string& progression1,
                            const std::string& progression2) {
  Send(ProgressionEvent{status, progression1, progression2, std::nullopt});
}

void Analytics::Progression(ProgressionStatus status, const std::string& progression1,
                            const std::string& progression2, int score) {
  Send(ProgressionEvent{status, progression1, progression2, score});
}

void Analytics::Resource(ResourceFlow flow, const std::string& currency, float amount,
                         const std::string& itemType, const std::string& itemId) {
  Send(ResourceEvent{flow, currency, amount, itemType, itemId});
}

void Analytics::Custom(const std::string& name,
                       const std::map<std::string, std::string>& parameters) {
  Send(CustomEvent{name, parameters});
}

}  // namespace plat
