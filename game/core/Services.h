#pragma once
// The one place the game finds its outside services. The program installs the desktop backends
// at start-up, tests install doubles. A service nobody installed is a stand-in that does nothing
// and says so once on the console, so callers never check for null and never crash on a build
// or a test that lacks one.
#include <filesystem>

#include "engine/core/World.h"

namespace plat {
class Advertising;
class Analytics;
class DeviceClock;
class GameServices;
class Http;
class MainThreadQueue;
class RemoteSettings;
class Store;
struct Settings;
}  // namespace plat

class Services {
 public:
  // Each getter returns the installed service, or the stand-in when none is installed. A setter
  // installs a service the caller keeps alive (nullptr goes back to the stand-in); it does not
  // take ownership.
  static plat::Analytics* analytics();
  static void analytics(plat::Analytics* service);
  static plat::Advertising* advertising();
  static void advertising(plat::Advertising* service);
  // The in-app purchase service; the stand-in never starts, so nothing can be charged.
  static plat::Store* store();
  static void store(plat::Store* service);
  static plat::RemoteSettings* remoteSettings();
  static void remoteSettings(plat::RemoteSettings* service);
  // Also hands the services to the save and sync controller.
  static plat::GameServices* gameServices();
  static void gameServices(plat::GameServices* service);
  static plat::Http* http();
  static void http(plat::Http* service);
  // The device's wall clock; the stand-in is the computer's own clock. Nothing in the game reads
  // the date or time any other way.
  static plat::DeviceClock* clock();
  static void clock(plat::DeviceClock* service);
  // Where completions wait for the main thread. Desktop backends keep posting to the queue they
  // were built with.
  static plat::MainThreadQueue* mainQueue();
  static void mainQueue(plat::MainThreadQueue* queue);
  // The build's service configuration; empty values until one is installed.
  static const plat::Settings* settings();
  static void settings(const plat::Settings* value);

  // Builds every desktop backend from the settings file and the data folder (`dataDir` from
  // --data-dir, else the XDG folder), opens the preference store there, installs the crash
  // reporter with eng::Application::version() and starts the first remote-settings fetch.
  // Returns the data folder in use; empty when none could be found or made, in which case the
  // preference store lives in memory and the services that write files stay uninstalled.
  // A second call replaces everything the first one built.
  // `remoteSettingsFile`, when given, is read in place of the configured remote-settings source.
  static std::filesystem::path InstallDesktop(const std::filesystem::path& dataDir,
                                              const std::filesystem::path& settingsFile,
                                              const std::filesystem::path& remoteSettingsFile = {});
  // Uninstalls every service and frees what InstallDesktop built: the services first, since
  // they post to the queue, the queue last. Call it after the world is gone.
  static void Shutdown();
};

// Runs the completions waiting in Services::mainQueue() once per frame, after Update and the
// timers, so outside services always reach the game at the same moment of the frame. At the
// start of each frame it moves the device clock on by the frame's unscaled time (only a manual
// clock follows it).
class ServicesPump : public eng::System {
 public:
  void BeforeUpdate() override;
  void AfterUpdate() override;
};
