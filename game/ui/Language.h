#pragma once
// The player's choice of interface language and its flag: language buttons (SetLanguage), the
// settings' dropdown of languages (SetLanguageDropdown) and the flag of the current language
// (LanguageFlag). The texts themselves follow the current language from the next frame (see
// game/ui/Terms.h); the choice is stored by the localization and kept across runs.
//
// Rules:
// - Language names are those of the catalogues' X-Language-Name headers: "English", "Turkish",
//   "Russian", "French", "Polish", "German", "Portuguese (Brazil)", "Spanish (Spain)".
// - A language without a catalogue changes nothing: neither the language nor the flag.
// - A flag for a name not in the table leaves the image as it is.
// - Every change of language is reported under "language" (chosen, shown, from) and logged.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UIImage.h"

class LanguageFlag : public eng::Component {
 public:
  static inline LanguageFlag* Instance = nullptr;

  eng::AssetRef english, turkish, russian, french, polish, german, portuguese, spanish;
  eng::Handle<eng::UIImage> flagImage;

  ~LanguageFlag() override {
    if (Instance == this) Instance = nullptr;
  }
  void Start() override;
  void RefreshFlag();
  // The icon field for a language name, or null for a name not in the table.
  const eng::AssetRef* IconFor(const std::string& language) const;
  static void Register();

 private:
  eng::Connection _languageChanged;
};

class SetLanguage : public eng::Component {
 public:
  std::string _Language;
  void ApplyLanguage();
  static void Register();
};

class SetLanguageDropdown : public eng::Component {
 public:
  eng::Handle<eng::Dropdown> dropdown;
  void OnEnable() override;
  void OnDisable() override;
  void OnValueChanged(int index);
  static void Register();

 private:
  eng::Handle<eng::Dropdown> _attachedTo;
  size_t _listener = 0;
  bool _attached = false;
};

// Makes `language` current when a catalogue has it, refreshes the flag, reports and logs it;
// false (nothing changed) otherwise. Used by all the choosers.
bool ChooseLanguage(const std::string& language, const char* from);
