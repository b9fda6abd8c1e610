#include "game/core/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonNesting.h"
#include "game/core/CloudVariables.h"

namespace {

using json = nlohmann::json;

void Note(const std::string& line) { eng::Console::Log("Save text: " + line); }

bool ParseObject(std::string_view text, json& out) {
  if (text.size() > SaveText::MaxBytes) {
    Note("refused a text of " + std::to_string(text.size()) + " bytes");
    return false;
  }
  if (!eng::JsonNestingWithin(text, SaveText::MaxDepth)) {
    Note("refused a text nested deeper than " + std::to_string(SaveText::MaxDepth) + " levels");
    return false;
  }
  try {
    out = json::parse(text, nullptr, /*allow_exceptions=*/false);
  } catch (const json::exception& e) {
    Note(std::string("could not read the text: ") + e.what());
    return false;
  }
  if (out.is_discarded()) {
    Note("the text is not valid JSON");
    return false;
  }
  if (!out.is_object()) {
    Note("the text is not a JSON object");
    return false;
  }
  return true;
}

// Truncation toward zero; values past the 32-bit range stop at its ends.
int ToInt(const json& v) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  if (v.is_number_unsigned())
    return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), hi));
  if (v.is_number_integer())
    return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
  double d = std::trunc(v.get<double>());
  if (std::isnan(d)) return 0;
  return static_cast<int>(std::clamp<double>(d, lo, hi));
}

float ToFloat(const json& v) {
  constexpr double most = std::numeric_limits<float>::max();
  double d = v.get<double>();
  if (std::isnan(d)) return 0.f;
  return static_cast<float>(std::clamp(d, -most, most));
}

// Reads members of one JSON object; a missing or mistyped member gives the type's zero and a
// console line, as an older or hand-edited text may well lack one.
class Members {
 public:
  explicit Members(const json& object) : object_(object) {}

  bool Has(const char* key) const { return object_.is_object() && object_.contains(key); }

  int Int(const char* key) const {
    const json* v = Find(key);
    if (v && v->is_number()) return ToInt(*v);
    Missing(key, v, "a number");
    return 0;
  }
  float Float(const char* key) const {
    const json* v = Find(key);
    if (v && v->is_number()) return ToFloat(*v);
    Missing(key, v, "a number");
    return 0.f;
  }
  bool Bool(const char* key) const {
    const json* v = Find(key);
    if (v && v->is_boolean()) return v->get<bool>();
    Missing(key, v, "true or false");
    return false;
  }

 private:
  const json* Find(const char* key) const {
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  static void Missing(const char* key, const json* v, const char* expected) {
    if (!v)
      Note(std::string("no \"") + key + "\", reading it as 0");
    else
      Note(std::string("\"") + key + "\" is not " + expected + ", reading it as 0");
  }
  const json& object_;
};

void AppendNumber(std::string& out, const char* key, double number) {
  out += '"';
  out += key;
  out += "\":";
  out += SaveText::FormatNumber(number);
  out += ',';
}

void AppendFlag(std::string& out, const char* key, bool flag) {
  out += '"';
  out += key;
  out += "\":";
  out += flag ? "true" : "false";
  out += ',';
}

}  // namespace

std::string SaveText::FormatNumber(double value) {
  if (!std::isfinite(value) || value == 0) return "0";  // no "-0" either
  // Whole numbers (nearly every member) need no rounding: their digits as they are.
  if (std::abs(value) < 1e15 && value == std::trunc(value)) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, ec == std::errc() ? end : buf);
  }
  // Fifteen significant digits, correctly rounded and locale-free, then laid out without exponent.
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  if (ec != std::errc()) return "0";
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));  // [-]d.dddddddddddddde[+-]xx
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exp = sci.substr(e + 1);
  if (exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (exponent + 1 >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

std::string SaveText::Write(const CloudVariables& p) {
  std::string out;
  out.reserve(900);
  out += '{';
  AppendNumber(out, "Coins", p.Coins());
  AppendNumber(out, "LevelsUnlocked", p.LevelsUnlockedS1());
  AppendNumber(out, "LevelsUnlockedS2", p.LevelsUnlockedS2());
  AppendNumber(out, "LevelsUnlockedS3", p.LevelsUnlockedS3());
  AppendNumber(out, "LevelsUnlockedS4", p.LevelsUnlockedS4());
  AppendNumber(out, "LevelsUnlockedS5", p.LevelsUnlockedS5());
  AppendNumber(out, "LevelsUnlockedS6", p.LevelsUnlockedS6());
  AppendFlag(out, "AdsPurchased", p.IsAdsPurchased());
  AppendFlag(out, "LevelChestS1", p.LevelChestS1());
  AppendFlag(out, "LevelChestS2", p.LevelChestS2());
  AppendFlag(out, "LevelChestS3", p.LevelChestS3());
  AppendFlag(out, "LevelChestS4", p.LevelChestS4());
  AppendFlag(out, "LevelChestS5", p.LevelChestS5());
  AppendFlag(out, "LevelChestS6", p.LevelChestS6());
  AppendNumber(out, "PetrolFilled", p.PetrolFilled());
  AppendNumber(out, "SpinsQuantity", p.SpinsQuantity());
  AppendNumber(out, "CardsQuantity", p.CardsQuantity());
  AppendNumber(out, "CoinsEarnedBySpinner", p.CoinsEarnedBySpinner());
  AppendNumber(out, "CoinsEarnedByCard", p.CoinsEarnedByCard());
  AppendNumber(out, "GameSessions", p.GameSessions());
  // Widened to double first, as the stored texts always were: 0.7f is 0.699999988079071.
  AppendNumber(out, "SoundVolume", static_cast<double>(p.SoundVolume()));
  AppendNumber(out, "MusicVolume", static_cast<double>(p.MusicVolume()));
  out += "\"Machines\":[";
  bool first = true;
  for (const MachineEfficiencyData& m : p.Machines()) {
    if (!first) out += ',';
    first = false;
    out += "{\"Petrol\":";
    out += FormatNumber(m.Petrol);
    out += ",\"Servicing\":";
    out += FormatNumber(m.Servicing);
    out += '}';
  }
  out += "]}";
  return out;
}

bool SaveText::Read(std::string_view text, CloudVariables& p) {
  json doc;
  if (!ParseObject(text, doc)) return false;
  Members m(doc);

  // Members every text has had.
  p.GameSessions(m.Int("GameSessions"));
  p.Coins(m.Int("Coins"));
  p.LevelsUnlockedS1(m.Int("LevelsUnlocked"));
  p.SpinsQuantity(m.Int("SpinsQuantity"));
  p.CardsQuantity(m.Int("CardsQuantity"));
  p.CoinsEarnedBySpinner(m.Int("CoinsEarnedBySpinner"));
  p.CoinsEarnedByCard(m.Int("CoinsEarnedByCard"));

  // Later additions: each group counts as present by its first member only.
  if (m.Has("PetrolFilled")) p.PetrolFilled(m.Int("PetrolFilled"));
  if (m.Has("LevelChestS1")) {
    p.LevelChestS1(m.Bool("LevelChestS1"));
    p.LevelChestS2(m.Bool("LevelChestS2"));
    p.LevelChestS3(m.Bool("LevelChestS3"));
    p.LevelChestS4(m.Bool("LevelChestS4"));
    p.LevelChestS5(m.Bool("LevelChestS5"));
    p.LevelChestS6(m.Bool("LevelChestS6"));
  }
  if (m.Has("LevelsUnlockedS2")) {
    p.LevelsUnlockedS2(m.Int("LevelsUnlockedS2"));
    p.LevelsUnlockedS3(m.Int("LevelsUnlockedS3"));
    p.LevelsUnlockedS4(m.Int("LevelsUnlockedS4"));
    p.LevelsUnlockedS5(m.Int("LevelsUnlockedS5"));
    p.LevelsUnlockedS6(m.Int("LevelsUnlockedS6"));
  } else {
    // A text from before seasons 2-6 existed.
    p.LevelsUnlockedS2(1);
    p.LevelsUnlockedS3(1);
    p.LevelsUnlockedS4(1);
    p.LevelsUnlockedS5(1);
    p.LevelsUnlockedS6(1);
  }
  if (m.Has("AdsPurchased")) p.IsAdsPurchased(m.Bool("AdsPurchased"));

  if (m.Has("Machines")) {
    const json& machines = doc.at("Machines");
    if (!machines.is_array()) Note("\"Machines\" is not an array, no vehicle changes");
    CloudVariables::MachineArray& slots = p.Machines();
    // The profile has 12 slots; any elements past them are ignored.
    std::size_t count = machines.is_array() ? std::min(machines.size(), slots.size()) : 0;
    for (std::size_t i = 0; i < count; ++i) {
      Members entry(machines[i]);
      slots[i].Petrol = entry.Int("Petrol");
      slots[i].Servicing = entry.Int("Servicing");
    }
    if (m.Has("SoundVolume")) {
      p.SoundVolume(m.Float("SoundVolume"));
      // The writer always pairs them; a lone sound volume leaves music at full.
      p.MusicVolume(m.Has("MusicVolume") ? m.Float("MusicVolume") : 1.f);
    } else {
      p.SoundVolume(1.f);
      p.MusicVolume(1.f);
    }
  }
  return true;
}

namespace {

// What the writer writes is the one description of a whole text: a fresh profile written out
// gives every member and its JSON type.
const json& WrittenShape() {
  static const json shape = json::parse(SaveText::Write(CloudVariables()));
  return shape;
}

bool SameKind(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return true;
  return a.type() == b.type();
}

void Join(std::string& out, const char* label, const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!out.empty()) out += "; ";
  out += label;
  for (std::size_t i = 0; i < names.size() && i < 8; ++i)
    out += (i ? ", \"" : " \"") + names[i] + "\"";
  if (names.size() > 8) out += " and " + std::to_string(names.size() - 8) + " more";
}

}  // namespace

SaveText::Findings SaveText::Inspect(std::string_view text) {
  Findings f;
  json doc;
  if (!ParseObject(text, doc)) return f;
  f.readable = true;
  const json& shape = WrittenShape();
  for (const auto& [key, expected] : shape.items()) {
    auto found = doc.find(key);
    if (found == doc.end()) {
      f.missing.push_back(key);
      continue;
    }
    if (!SameKind(*found, expected)) {
      f.mistyped.push_back(key);
      continue;
    }
    if (key != "Machines") continue;
    const json& entryShape = expected.front();
    for (std::size_t i = 0; i < found->size(); ++i) {
      const json& entry = (*found)[i];
      std::string at = "Machines[" + std::to_string(i) + "]";
      if (!entry.is_object()) {
        f.mistyped.push_back(at);
        continue;
      }
      for (const auto& [member, kind] : entryShape.items()) {
        auto m = entry.find(member);
        if (m == entry.end())
          f.missing.push_back(at + "." + member);
        else if (!SameKind(*m, kind))
          f.mistyped.push_back(at + "." + member);
      }
      for (const auto& [member, _] : entry.items())
        if (!entryShape.contains(member)) f.unknown.push_back(at + "." + member);
    }
    if (found->size() < expected.size())
      f.missing.push_back("Machines[" + std::to_string(found->size()) + "...]");
  }
  for (const auto& [key, _] : doc.items())
    if (!shape.contains(key)) f.unknown.push_back(key);
  return f;
}

std::string SaveText::Findings::Describe() const {
  if (!readable) return "not a readable JSON object";
  std::string out;
  Join(out, "missing", missing);
  Join(out, "of the wrong type:", mistyped);
  Join(out, "unknown to the game:", unknown);
  return out.empty() ? "whole" : out;
}
