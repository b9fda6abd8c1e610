#pragma once

// Whether sound effects are switched on. The settings screen owns the switch; until it exists
// sound effects count as on.
class AudioManager {
 public:
  static bool IsSoundOpen() { return _isSoundOpen; }
  static void IsSoundOpen(bool value) { _isSoundOpen = value; }

 private:
  static inline bool _isSoundOpen = true;
};
