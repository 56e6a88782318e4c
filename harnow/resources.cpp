// The harnow module resources: string table and dialog templates.
#include "family.h"

namespace somnara::harnow {

namespace {

const STRINGRES kStrings[] = {
    {1, "Harnow (DIVE)"},
};

} // namespace

const MODULERESOURCES kIfsResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::harnow
