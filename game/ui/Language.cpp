/*
 * Sends the language buttons and the dropdown through ChooseLanguage, which checks for a
 * catalogue, switches, redraws the flag and reports. A button passes a fixed name, while the
 * dropdown turns the picked index into the name held in its options. LanguageFlag also listens for
 * LanguageChanged, so it follows a switch made elsewhere. The dropdown is refilled whenever it is
 * enabled, and its listener is attached there and taken off in OnDisable.
 */
#include "game/ui/Language.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Registry.h"
#include "game/ui/Terms.h"
#include "platform/localization/Localization.h"

bool ChooseLanguage(const std::string& language, const char* from) {
  plat::Localization& l = GameCatalogues();
  if (!l.HasLanguage(language)) {
    eng::Console::Log("language: no texts for \"" + language + "\"; " + l.CurrentLanguage() +
                      " stays");
    return false;
  }
  l.CurrentLanguage(language);
  // Null until a flag has started, so choosing a language works in a scene without one.
  if (LanguageFlag::Instance) LanguageFlag::Instance->RefreshFlag();
  eng::Console::Log("language: " + language + " chosen (" + from + ")");
  eng::Report::Append("language", {{"chosen", language},
                                   {"shown", l.CurrentLanguage()},
                                   {"from", from},
                                   {"sample", Term("Home/Play")}});
  return true;
}

void LanguageFlag::Start() {
  // With several flags, the last to start is the one ChooseLanguage refreshes directly; the others
  // rely on the event.
  Instance = this;
  RefreshFlag();
  _languageChanged = plat::Localization::Instance().LanguageChanged.Connect(
      [this](const std::string&) { RefreshFlag(); });
}

const eng::AssetRef* LanguageFlag::IconFor(const std::string& language) const {
  // The names as the catalogues give them; marked so the settings' dropdown can show them
  // translated.
  const std::pair<const char*, const eng::AssetRef*> table[] = {
      {N_("English"), &english},
      {N_("Turkish"), &turkish},
      {N_("Russian"), &russian},
      {N_("French"), &french},
      {N_("Polish"), &polish},
      {N_("German"), &german},
      {N_("Portuguese (Brazil)"), &portuguese},
      {N_("Spanish (Spain)"), &spanish}};
  // The match is exact, case included: "english" gives null. The table is local, but its pointers
  // lead to members, so the result stays valid as long as the flag object.
  for (auto& [name, icon] : table)
    if (language == name) return icon;
  return nullptr;
}

void LanguageFlag::RefreshFlag() {
  eng::UIImage* image = flagImage.get();
  const eng::AssetRef* icon = IconFor(GameCatalogues().CurrentLanguage());
  // An icon with an empty path is treated like an unknown name, so the old flag stays and the
  // picture is not blanked.
  if (image && icon && !icon->path.empty()) image->image = *icon;
}

// _Language has to match a catalogue name exactly; otherwise the press is only logged.
void SetLanguage::ApplyLanguage() { ChooseLanguage(_Language, "button"); }

void SetLanguageDropdown::OnEnable() {
  plat::Localization& l = GameCatalogues();
  // Read before a possible reload, so the selection below follows the language that was current on
  // entry.
  std::string current = l.CurrentLanguage();
  if (l.SourceCount() == 0) l.Reload();
  eng::Dropdown* d = dropdown.get();
  if (!d) return;
  std::vector<std::string> names = l.EnabledLanguages();
  // Cleared first, or each opening of the panel would add the same names again.
  d->ClearOptions();
  d->AddOptions(names);
  auto at = std::find(names.begin(), names.end(), current);
  // An option's position is its index: Russian in {English, Turkish, Russian} gives 2. Notifying
  // here would make opening the panel count as a choice.
  if (at != names.end()) d->SetValueWithoutNotify(int(at - names.begin()));
  // Attached once, however often the panel is switched on.
  if (eng::Dropdown* old = _attachedTo.get(); _attached && old)
    old->onValueChanged.RemoveListener(_listener);
  eng::Handle<SetLanguageDropdown> self(this);
  _listener = d->onValueChanged.AddListener([self](const eng::Value& v) {
    SetLanguageDropdown* me = self.get();
    // The value is a variant; get_if gives null for anything but an int, and the event is then
    // ignored.
    const int* index = std::get_if<int>(&v);
    if (me && index) me->OnValueChanged(*index);
  });
  // Remembered separately, so the listener is taken off the dropdown that has it even if the
  // dropdown field has changed since.
  _attachedTo = d;
  _attached = true;
}

void SetLanguageDropdown::OnDisable() {
  if (eng::Dropdown* d = _attachedTo.get(); _attached && d)
    d->onValueChanged.RemoveListener(_listener);
  // Lowered even when the dropdown has gone, so the next OnEnable does not try to remove an old
  // listener.
  _attached = false;
}

void SetLanguageDropdown::OnValueChanged(int index) {
  eng::Dropdown* d = dropdown.get();
  // With three options, -1 and 3 are both out of range and choose nothing.
  if (!d || index < 0 || index >= int(d->options.size())) return;
  // The option's text serves as the language name, so the options must keep the catalogue names
  // even where they are shown translated.
  ChooseLanguage(d->options[size_t(index)], "dropdown");
}

void LanguageFlag::Register() {
  eng::Registry::Get()
      .Type<LanguageFlag>("LanguageFlag")
      .field("english", &LanguageFlag::english)
      .field("turkish", &LanguageFlag::turkish)
      .field("russian", &LanguageFlag::russian)
      .field("french", &LanguageFlag::french)
      .field("polish", &LanguageFlag::polish)
      .field("german", &LanguageFlag::german)
      .field("portuguese", &LanguageFlag::portuguese)
      .field("spanish", &LanguageFlag::spanish)
      .field("flagImage", &LanguageFlag::flagImage)
      .op("RefreshFlag", &LanguageFlag::RefreshFlag);
}

void SetLanguage::Register() {
  eng::Registry::Get()
      .Type<SetLanguage>("SetLanguage")
      .field("_Language", &SetLanguage::_Language)
      .op("ApplyLanguage", &SetLanguage::ApplyLanguage);
}

void SetLanguageDropdown::Register() {
  eng::Registry::Get()
      .Type<SetLanguageDropdown>("SetLanguageDropdown")
      .field("dropdown", &SetLanguageDropdown::dropdown)
      .op("OnValueChanged", &SetLanguageDropdown::OnValueChanged);
}
