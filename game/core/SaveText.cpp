/*
 * Turns the profile into one line of JSON and back, and measures a text against what the writer
 * produces. The member table walked by ForEachProfileMember drives both directions: Write appends
 * each row by the type of its value, while Read passes the text through ParseObject and lets
 * RowReader apply each row's read rule. Inspect takes its yardstick from Write itself, run on a
 * fresh profile, so a change to the table reaches writing, reading and checking together.
 */
#include "game/core/SaveText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/JsonNesting.h"
#include "game/core/CloudVariables.h"

namespace {

using json = nlohmann::json;

void Note(const std::string& line) { eng::Console::Log("Save text: " + line); }

// The gate for every text from outside. `out` may be used only when this gives true.
bool ParseObject(std::string_view text, json& out) {
  if (text.size() > SaveText::MaxBytes) {
    Note("refused a text of " + std::to_string(text.size()) + " bytes");
    return false;
  }
  // Size and nesting are measured on the raw text, before the parser builds anything from it.
  if (!eng::JsonNestingWithin(text, SaveText::MaxDepth)) {
    Note("refused a text nested deeper than " + std::to_string(SaveText::MaxDepth) + " levels");
    return false;
  }
  try {
    // With exceptions off, a syntax error comes back as a discarded value, which is tested below.
    out = json::parse(text, nullptr, /*allow_exceptions=*/false);
  } catch (const json::exception& e) {
    Note(std::string("could not read the text: ") + e.what());
    return false;
  }
  if (out.is_discarded()) {
    Note("the text is not valid JSON");
    return false;
  }
  // Valid JSON such as [1] or 5 stops here, as members are looked up by name.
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
  // Unsigned goes first because is_number_integer is true for it as well, and a huge value read as
  // signed would turn negative. 3000000000 gives 2147483647.
  if (v.is_number_unsigned())
    return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), hi));
  if (v.is_number_integer())
    return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), lo, hi));
  // A fraction loses its decimals, so -2.7 gives -2. The clamp must come before the cast, since
  // casting a double outside the int range is undefined.
  double d = std::trunc(v.get<double>());
  // clamp lets NaN through, so it is caught first.
  if (std::isnan(d)) return 0;
  return static_cast<int>(std::clamp<double>(d, lo, hi));
}

float ToFloat(const json& v) {
  constexpr double most = std::numeric_limits<float>::max();
  double d = v.get<double>();
  if (std::isnan(d)) return 0.f;
  // A double past the float range has no defined conversion: 1e39 becomes the largest float
  // instead.
  return static_cast<float>(std::clamp(d, -most, most));
}

// Reads members of one JSON object; a missing or mistyped member gives the type's zero and a
// console line, as an older or hand-edited text may well lack one.
class Members {
 public:
  explicit Members(const json& object) : object_(object) {}

  // True for a member of the wrong type as well; the typed readers then give zero for it.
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
  // Only true and false count; 0 and 1 are noted as mistyped and read as false.
  bool Bool(const char* key) const {
    const json* v = Find(key);
    if (v && v->is_boolean()) return v->get<bool>();
    Missing(key, v, "true or false");
    return false;
  }

 private:
  // Null stands both for an absent member and for a value that is not an object, so a damaged
  // array element reads as zeros.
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
  // Held by reference: the document must outlive this reader.
  const json& object_;
};

// `out` must already hold the opening brace: a length of 1 means no member has been written yet,
// so no comma is due. The key goes out unescaped and must hold no quote or backslash.
void AppendKey(std::string& out, const std::string& key) {
  if (out.size() > 1) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void AppendValue(std::string& out, const std::string& key, int number) {
  AppendKey(out, key);
  out += SaveText::FormatNumber(number);
}

// Widened to double first, as the stored texts always were: 0.7f is 0.699999988079071.
void AppendValue(std::string& out, const std::string& key, float number) {
  AppendKey(out, key);
  out += SaveText::FormatNumber(static_cast<double>(number));
}

void AppendValue(std::string& out, const std::string& key, bool flag) {
  AppendKey(out, key);
  out += flag ? "true" : "false";
}

// Gives an array of objects such as [{"Petrol":5,"Servicing":3},...], one for each slot.
void AppendValue(std::string& out, const std::string& key, const ProfileMachines& machines) {
  AppendKey(out, key);
  out += '[';
  bool first = true;
  for (const MachineEfficiencyData& m : machines) {
    if (!first) out += ',';
    first = false;
    out += "{\"Petrol\":";
    out += SaveText::FormatNumber(m.Petrol);
    out += ",\"Servicing\":";
    out += SaveText::FormatNumber(m.Servicing);
    out += '}';
  }
  out += ']';
}

// The overloads pick the reader from the type of the profile member, so the read rules need not
// know it.
void Take(const Members& m, const std::string& key, int& value) { value = m.Int(key.c_str()); }
void Take(const Members& m, const std::string& key, float& value) { value = m.Float(key.c_str()); }
void Take(const Members& m, const std::string& key, bool& value) { value = m.Bool(key.c_str()); }

// The profile has 12 slots; elements past them are ignored, slots past a shorter array stay.
void Take(const json& machines, ProfileMachines& slots) {
  if (!machines.is_array()) Note("\"Machines\" is not an array, no vehicle changes");
  std::size_t count = machines.is_array() ? std::min(machines.size(), slots.size()) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    // An element that lacks a number sets it to 0, whereas a slot the array does not reach keeps
    // its value.
    Members entry(machines[i]);
    slots[i].Petrol = entry.Int("Petrol");
    slots[i].Servicing = entry.Int("Servicing");
  }
}

// Applies one row of the profile's members, by its read rule, to `data`.
class RowReader {
 public:
  RowReader(const json& doc, const Members& m) : doc_(doc), m_(m) {
    // The first WithMachines row speaks for its whole group: if its key is absent, every row of
    // that group gets its fresh value. This is settled once, before any row is read.
    ForEachProfileMember([&](const auto& row) {
      if (row.read == ProfileRead::WithMachines && !volumesKey_) volumesKey_ = row.key;
    });
    withMachines_ = m_.Has("Machines");
    volumesPresent_ = volumesKey_ && m_.Has(volumesKey_);
  }

  template <typename T, typename Fresh>
  void Read(const ProfileMember<T, Fresh>& row, T& value) const {
    if constexpr (std::is_same_v<T, ProfileMachines>) {
      // The machines are read whenever they are present, whatever rule their row carries.
      if (m_.Has(row.key)) Take(doc_.at(row.key), value);
    } else if constexpr (IsSeasons<T>) {
      for (int season = 1; season <= ProfileSeasons; ++season) {
        // Seasons count from 1 in keys and rules but from 0 in the array.
        auto& one = value[static_cast<std::size_t>(season - 1)];
        std::string key = SeasonKey(row.key, row.read, season);
        // Season 1 of a LaterSeasons member is as old as the text; the other seasons of a
        // group count as present by its first season (season 2 for LaterSeasons).
        if (row.read == ProfileRead::LaterSeasons && season == 1) {
          Take(m_, key, one);
          continue;
        }
        // Picks the key that decides for this season. Under IfPresent, season 3 is read when
        // season 1's key exists, and gives 0 if its own is absent; under Added each season answers
        // for itself.
        int first = row.read == ProfileRead::LaterSeasons ? 2 : 1;
        if (row.read == ProfileRead::Added) first = season;
        ReadOne(row.read, key, SeasonKey(row.key, row.read, first), row.fresh, one);
      }
    } else {
      ReadOne(row.read, row.key, row.key, row.fresh, value);
    }
  }

 private:
  // `groupKey` decides whether the text knows the member and `key` is what gets read; `fresh` is
  // the starting value for a member the text does not know.
  template <typename V, typename Fresh>
  void ReadOne(ProfileRead read, const std::string& key, const std::string& groupKey,
               const Fresh& fresh, V& value) const {
    switch (read) {
      // No presence test: an absent member becomes 0 or false.
      case ProfileRead::Always:
        return Take(m_, key, value);
      case ProfileRead::LaterSeasons:
        if (m_.Has(groupKey.c_str()))
          Take(m_, key, value);
        else
          ApplyFresh(value, fresh);
        return;
      // An absent group leaves the profile's current value, not the fresh one.
      case ProfileRead::IfPresent:
        if (m_.Has(groupKey.c_str())) Take(m_, key, value);
        return;
      // Three outcomes: a text without "Machines" changes nothing; one with the group's first key
      // and this key is read; any other gets the fresh value.
      case ProfileRead::WithMachines:
        if (!withMachines_) return;
        if (volumesPresent_ && m_.Has(key.c_str()))
          Take(m_, key, value);
        else
          ApplyFresh(value, fresh);
        return;
      case ProfileRead::Added:
        if (m_.Has(key.c_str()))
          Take(m_, key, value);
        else
          ApplyFresh(value, fresh);
        return;
    }
  }

  // Both references belong to the caller, so the reader must not outlive the document or its
  // Members.
  const json& doc_;
  const Members& m_;
  const char* volumesKey_ = nullptr;
  bool withMachines_ = false;
  bool volumesPresent_ = false;
};

}  // namespace

std::string SaveText::FormatNumber(double value) {
  // Minus zero compares equal to 0 and ends here too.
  if (!std::isfinite(value) || value == 0) return "0";  // no "-0" either
  // Whole numbers (nearly every member) need no rounding: their digits as they are.
  if (std::abs(value) < 1e15 && value == std::trunc(value)) {
    // Below 1e15 a double holds whole numbers exactly and the cast to long long fits, so 24
    // characters are plenty.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, ec == std::errc() ? end : buf);
  }
  // Fifteen significant digits, correctly rounded and locale-free, then laid out without exponent.
  char buf[40];
  // The precision counts digits after the point, so 14 gives fifteen in all.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  if (ec != std::errc()) return "0";
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));  // [-]d.dddddddddddddde[+-]xx
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  // Collects the digits without the point: 6.99999988079071e-01 gives 699999988079071 with
  // exponent -1, which is laid out below as 0.699999988079071.
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view exp = sci.substr(e + 1);
  // from_chars takes a minus sign but rejects a plus.
  if (exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    // Below 1: digits 15 with exponent -3 become "0.", two zeros and "15", which is 0.0015.
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (exponent + 1 >= count) {
    // No digits are left for a fraction: 15 with exponent 20 gets 19 zeros behind it.
    out += digits;
    out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    // The point falls inside the digits: 125 with exponent 1 splits into 12 and 5, giving 12.5.
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

std::string SaveText::Write(const CloudVariables& p) {
  const ProfileData& data = p.Data();
  std::string out;
  out.reserve(900);
  out += '{';
  // The table's order is the order of the members in the text; a member with seasons becomes one
  // key per season.
  ForEachProfileMember([&](const auto& row) {
    const auto& value = data.*row.field;
    if constexpr (IsSeasons<std::remove_cvref_t<decltype(value)>>) {
      for (int season = 1; season <= ProfileSeasons; ++season)
        AppendValue(out, SeasonKey(row.key, row.read, season),
                    value[static_cast<std::size_t>(season - 1)]);
    } else {
      AppendValue(out, row.key, value);
    }
  });
  out += '}';
  return out;
}

bool SaveText::Read(std::string_view text, CloudVariables& p) {
  json doc;
  if (!ParseObject(text, doc)) return false;
  Members m(doc);
  RowReader reader(doc, m);
  // Starts from the current data, so whatever the rules leave alone keeps its value. The profile
  // itself changes once, in Replace, after every row has been read.
  ProfileData data = p.Data();
  ForEachProfileMember([&](const auto& row) { reader.Read(row, data.*row.field); });
  p.Replace(data);
  return true;
}

namespace {

// What the writer writes is the one description of a whole text: a fresh profile written out
// gives every member and its JSON type.
const json& WrittenShape() {
  // Built on the first call and kept for the rest of the run.
  static const json shape = json::parse(SaveText::Write(CloudVariables()));
  return shape;
}

// Keys of the members added since players have saves: a text may lack them and still be whole.
bool MayLack(const std::string& key) {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    ForEachProfileMember([&](const auto& row) {
      if (row.read == ProfileRead::Added)
        ForEachKey(row, [&](std::string k) { out.push_back(std::move(k)); });
    });
    return out;
  }();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The parser stores 5, -5 and 5.0 as three different number types, and any of them may stand where
// the writer writes a number.
bool SameKind(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return true;
  return a.type() == b.type();
}

// Names at most eight members and counts the rest: eleven names end in "and 3 more".
void Join(std::string& out, const char* label, const std::vector<std::string>& names) {
  if (names.empty()) return;
  if (!out.empty()) out += "; ";
  out += label;
  for (std::size_t i = 0; i < names.size() && i < 8; ++i)
    out += (i ? ", \"" : " \"") + names[i] + "\"";
  if (names.size() > 8) out += " and " + std::to_string(names.size() - 8) + " more";
}

}  // namespace

// Goes through the written shape to find missing and mistyped members, then through the text to
// find unknown ones. An unreadable text comes back with empty lists and `readable` false, so empty
// lists alone prove nothing.
SaveText::Findings SaveText::Inspect(std::string_view text) {
  Findings f;
  json doc;
  if (!ParseObject(text, doc)) return f;
  f.readable = true;
  const json& shape = WrittenShape();
  for (const auto& [key, expected] : shape.items()) {
    auto found = doc.find(key);
    if (found == doc.end()) {
      if (!MayLack(key)) f.missing.push_back(key);
      continue;
    }
    if (!SameKind(*found, expected)) {
      f.mistyped.push_back(key);
      continue;
    }
    if (key != "Machines") continue;
    // The first written slot serves as the pattern for each element of the array.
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
    // A short array gives one entry naming the first absent slot: ten elements against twelve give
    // "Machines[10...]".
    if (found->size() < expected.size())
      f.missing.push_back("Machines[" + std::to_string(found->size()) + "...]");
  }
  for (const auto& [key, _] : doc.items())
    if (!shape.contains(key)) f.unknown.push_back(key);
  return f;
}

// Unknown members are described too, although Whole() does not count them.
std::string SaveText::Findings::Describe() const {
  if (!readable) return "not a readable JSON object";
  std::string out;
  Join(out, "missing", missing);
  Join(out, "of the wrong type:", mistyped);
  Join(out, "unknown to the game:", unknown);
  return out.empty() ? "whole" : out;
}
