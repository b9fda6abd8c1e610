/*
 * Resets a copy of the given profile row by row, leaving ProfileKeep rows untouched.
 */
#include "game/core/ProfileMembers.h"

ProfileData NewProfileData(const ProfileData& current) {
  ProfileData fresh = current;
  ForEachProfileMember([&](const auto& m) { ApplyFresh(fresh.*m.field, m.fresh); });
  return fresh;
}
