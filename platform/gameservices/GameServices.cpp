/*
 * Turns a saved-game status into short fixed text; a value outside the listed enumerators leaves
 * the switch and gives "unknown".
 */
#include "platform/gameservices/GameServices.h"

namespace plat {

const char* ToString(SavedGameStatus status) {
  switch (status) {
    case SavedGameStatus::Success:
      return "success";
    case SavedGameStatus::Timeout:
      return "timeout";
    case SavedGameStatus::InternalError:
      return "internal error";
    case SavedGameStatus::AuthenticationError:
      return "authentication error";
    case SavedGameStatus::BadInput:
      return "bad input";
  }
  return "unknown";
}

}  // namespace plat
