/*
 * Backs two commands that share one walk over content files: RunCheck validates them and RunTexts
 * prints the texts players see as a gettext template. Both take the sorted list from ListFiles and
 * let KindOf sort paths into kinds, and both create an eng::Host before touching a scene. RunCheck
 * sends each file to the checker for its kind, then looks up the texts of sound, player-visible
 * scenes in the English catalogue. Problems are printed as they are found and add up to the exit
 * code, 1 if there was one and 0 otherwise.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "app/Options.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputScript.h"
#include "game/core/EfficiencyData.h"
#include "game/ui/PlayerTexts.h"
#include "platform/localization/Localization.h"

namespace tavrolo {

namespace fs = std::filesystem;

namespace {

enum class Kind { Scene, Animation, Input, Settings, Efficiency };

// What a content file is, by where it lives: animation controllers in anim/, recorded input in
// inputs/, solutions/ or *.input.json, settings in settings/, vehicle tuning records in
// efficiency/, objects (scenes and templates)
// everywhere else.
Kind KindOf(const fs::path& file) {
  std::string name = file.filename().string();
  // The suffix is 11 characters long, so a name needs at least one more in front: "a.input.json"
  // is input wherever it lives, while a bare ".input.json" is judged by its folder.
  if (name.size() > 11 && name.substr(name.size() - 11) == ".input.json") return Kind::Input;
  // Folders are tried from the outermost inwards and the first known name decides, so
  // anim/settings/x.json is an animation.
  for (const auto& part : file.parent_path()) {
    if (part == "anim") return Kind::Animation;
    if (part == "inputs" || part == "solutions") return Kind::Input;
    if (part == "settings") return Kind::Settings;
    if (part == "efficiency") return Kind::Efficiency;
  }
  return Kind::Scene;
}

// Gives an empty string for a missing, irregular or unopenable file, so callers meet the failure
// as empty text in their parser. Testing for a regular file first keeps a FIFO from blocking the
// read.
std::string ReadFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return {};
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns one message per problem, an empty list meaning the file passed. What gets parsed here is
// thrown away; only the errors matter.
std::vector<std::string> CheckOne(const fs::path& f, float frameTime) {
  auto& loader = eng::SceneLoader::Get();
  switch (KindOf(f)) {
    case Kind::Animation: {
      std::vector<std::string> errors;
      eng::AnimatorController::FromText(ReadFile(f), f.string(), errors);
      return errors;
    }
    case Kind::Input: {
      eng::InputScript script;
      std::string error;
      if (script.Parse(ReadFile(f), frameTime, error)) return {};
      return {f.string() + ": " + error};
    }
    // Reached when a settings file is named directly, since ListFiles leaves out only those it
    // meets while searching a folder.
    case Kind::Settings:
      return {};
    case Kind::Efficiency:
      return EfficiencyData::CheckFile(f);
    case Kind::Scene:
      break;
  }
  return loader.Check(f);
}

// The content files named on the command line (folders searched), sorted; problems with the
// names themselves are printed and counted.
std::vector<fs::path> ListFiles(const Options& o, int& problems) {
  auto& loader = eng::SceneLoader::Get();
  std::vector<fs::path> files;
  // The first word of the command is its own name, so the command must not be empty here. With no
  // paths after it, the whole content folder is searched.
  std::vector<std::string> args(o.command.begin() + 1, o.command.end());
  if (args.empty()) args.push_back(loader.contentRoot().string());
  for (auto& a : args) {
    fs::path p(a);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      // A folder that cannot be read is a problem to report, never a reason to stop.
      fs::recursive_directory_iterator it(p, ec), end;
      if (ec) {
        std::printf("%s: cannot read the folder: %s\n", a.c_str(), ec.message().c_str());
        ++problems;
        continue;
      }
      for (; it != end; it.increment(ec)) {
        if (ec) {
          std::printf("%s: cannot read the folder: %s\n", it->path().string().c_str(),
                      ec.message().c_str());
          ++problems;
          ec.clear();
          it.disable_recursion_pending();
          continue;
        }
        std::error_code fileEc;
        // Tested before the iterator moves on and tries to enter the folder: listing needs read
        // permission and entering needs search permission. Cancelling the descent reports the
        // folder once and lets the walk go on with its siblings.
        if (it->is_directory(fileEc) && ::access(it->path().c_str(), R_OK | X_OK) != 0) {
          std::printf("%s: cannot read the folder: %s\n", it->path().string().c_str(),
                      std::strerror(errno));
          ++problems;
          it.disable_recursion_pending();
          continue;
        }
        if (it->path().extension() != ".json") continue;
        // A folder or a dangling link whose name ends in .json lands here and is reported rather
        // than silently skipped.
        if (!it->is_regular_file(fileEc)) {
          std::printf("%s: not a regular file\n", it->path().string().c_str());
          ++problems;
          continue;
        }
        // Settings files are read and checked by their own modules.
        if (KindOf(it->path()) != Kind::Settings) files.push_back(it->path());
      }
    } else if (fs::is_regular_file(p, ec)) {
      // A file named outright is taken whatever its extension or kind.
      files.push_back(p);
    } else if (fs::exists(p, ec)) {
      std::printf("%s: not a regular file or folder\n", a.c_str());
      ++problems;
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", a.c_str());
      ++problems;
    }
  }
  // Directory order is unspecified, so sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The scenes a player can reach (the build list and its placeholder) and every template;
// demonstration scenes and the garage are for development and need no catalogue entries.
class PlayerFiles {
 public:
  explicit PlayerFiles(const fs::path& root) {
    std::error_code ec;
    // Stored in canonical form because Shown compares it with canonical file paths; a symlink or
    // ".." on one side only would break the match.
    root_ = fs::weakly_canonical(root, ec);
    nlohmann::json build;
    std::string error;
    // Without a readable build list the scene set stays empty, and templates alone count as shown.
    if (!eng::ParseJsonText(ReadFile(root / "settings" / "build.json"), build, error)) return;
    if (build.contains("scenes") && build["scenes"].is_array())
      for (auto& name : build["scenes"])
        if (name.is_string()) scenes_.insert("scenes/" + name.get<std::string>() + ".json");
    if (build.contains("placeholder") && build["placeholder"].is_string())
      scenes_.insert(build["placeholder"].get<std::string>());
  }
  bool Shown(const fs::path& file) const {
    std::error_code ec;
    fs::path rel = fs::weakly_canonical(file, ec).lexically_relative(root_);
    // An empty or ".."-led relative path means the file lies outside the content root, where
    // nothing counts as shown.
    if (rel.empty() || *rel.begin() == "..") return false;
    if (*rel.begin() == "templates") return true;
    return scenes_.count(rel.generic_string()) > 0;
  }

 private:
  fs::path root_;
  std::set<std::string> scenes_;
};

// The English catalogue every shown text must have a msgid in; false with a message when it
// cannot be read.
bool LoadEnglish(const fs::path& root, plat::PoCatalogue& en, std::string& problem) {
  fs::path file = root / "localization" / "en.po";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    problem = file.string() + ": missing; every text shown to the player needs a msgid there";
    return false;
  }
  std::string error;
  if (!plat::PoCatalogue::Parse(ReadFile(file), en, error)) {
    problem = file.string() + ": " + error;
    return false;
  }
  return true;
}

// Writes text as a quoted PO string: a line break becomes \n, and quotes and backslashes gain a
// backslash. Other bytes pass through unchanged, which keeps UTF-8 intact.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

// Each shown text of one file that the English catalogue has no msgid for.
std::vector<std::string> MissingTexts(const fs::path& f, const plat::PoCatalogue& en) {
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors errors;
  if (!eng::SceneLoader::Get().BuildFile(f, roots, errors)) return {};  // reported by CheckOne
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (auto& t : CollectPlayerTexts(roots)) {
    // A text repeated within the file is reported once, at the first place it occurs.
    if (en.entries.count(t.text) || !seen.insert(t.text).second) continue;
    out.push_back(f.string() + ": " + t.where + ": the text " + Quoted(t.text) +
                  " has no msgid in localization/en.po");
  }
  return out;
}

}  // namespace

int RunTexts(const Options& o) {
  auto& loader = eng::SceneLoader::Get();
  int problems = 0;
  std::vector<fs::path> files = ListFiles(o, problems);
  eng::Host host(loader.contentRoot());  // the layers and settings the files name
  PlayerFiles shown(loader.contentRoot());
  // One entry per text, with every place it is used, in the order first met.
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> places;
  for (auto& f : files) {
    if (KindOf(f) != Kind::Scene || !shown.Shown(f)) continue;
    std::vector<std::unique_ptr<eng::Object>> roots;
    eng::LoadErrors errors;
    if (!loader.BuildFile(f, roots, errors)) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
      ++problems;
      continue;
    }
    std::error_code ec;
    std::string rel = fs::weakly_canonical(f, ec)
                          .lexically_relative(fs::weakly_canonical(loader.contentRoot(), ec))
                          .generic_string();
    for (auto& t : CollectPlayerTexts(roots)) {
      // Indexing creates an empty list for a new text, and that emptiness is what marks it as
      // first met. The map alone would give alphabetical order, hence the separate vector.
      auto& list = places[t.text];
      if (list.empty()) order.push_back(t.text);
      // A text used several times in one file gets a single reference to it.
      if (std::find(list.begin(), list.end(), rel) == list.end()) list.push_back(rel);
    }
  }
  // The entry with an empty msgid is the gettext header, which tells tools the encoding of the
  // rest.
  std::printf(
      "# Texts of the content's scenes and templates (tavrolo texts).\n"
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n");
  for (auto& text : order) {
    std::string refs;
    // Each reference brings its own leading space, giving "#: content/scenes/A.json
    // content/templates/B.json".
    for (auto& p : places[text]) refs += " content/" + p;
    std::printf("#:%s\nmsgid %s\nmsgstr \"\"\n\n", refs.c_str(), Quoted(text).c_str());
  }
  // The template is printed even after problems; the exit code tells that some files were left
  // out.
  return problems ? 1 : 0;
}

int RunCheck(const Options& o) {
  auto& loader = eng::SceneLoader::Get();
  int problems = 0;
  std::vector<fs::path> files = ListFiles(o, problems);
  eng::Host host(loader.contentRoot());
  PlayerFiles shown(loader.contentRoot());
  plat::PoCatalogue en;
  std::string enProblem;
  bool haveEnglish = LoadEnglish(loader.contentRoot(), en, enProblem);
  bool enReported = false;
  int untranslated = 0;
  for (auto& f : files) {
    std::vector<std::string> found = CheckOne(f, host.frameTime);
    // Texts are looked up only in a scene that passed CheckOne, because MissingTexts returns
    // nothing for one it cannot build.
    if (found.empty() && KindOf(f) == Kind::Scene && shown.Shown(f)) {
      if (haveEnglish) {
        found = MissingTexts(f, en);
        // An unreadable catalogue is reported once, at the first file that needed it, instead of
        // for every scene. A run with no such file never mentions it.
        untranslated += int(found.size());
      } else if (!std::exchange(enReported, true))
        found.push_back(enProblem);
    }
    for (auto& e : found) {
      std::printf("%s\n", e.c_str());
      ++problems;
    }
  }
  if (untranslated)
    std::printf(
        "To give texts their msgids: scripts/l10n update adds them to every catalogue "
        "(English: the text itself); look over en.po, translate the new entries in the "
        "other catalogues, and scripts/l10n check.\n");
  if (problems) {
    // Counts messages against all files listed, not just the faulty ones: two missing texts in one
    // of five files give "2 problems in 5 files".
    std::printf("%d problem%s in %zu file%s\n", problems, problems == 1 ? "" : "s", files.size(),
                files.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("%zu file%s checked, no problems\n", files.size(), files.size() == 1 ? "" : "s");
  return 0;
}

}  // namespace tavrolo
