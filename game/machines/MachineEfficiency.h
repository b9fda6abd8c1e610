#pragma once
#include "engine/core/Component.h"

// A vehicle's petrol. The vehicle marks it active while it is the driven one, which is when
// petrol burns. The burning itself comes with the fuel rules; until then this only keeps the flag.
class MachineEfficiency : public eng::Component {
 public:
  virtual bool IsActive() const { return _isActive; }
  virtual void IsActive(bool value) { _isActive = value; }

 protected:
  bool _isActive = false;
};
