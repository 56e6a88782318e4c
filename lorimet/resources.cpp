// The lorimet module resources: string table and dialog templates.
#include "family.h"

namespace somnara::lorimet {

namespace {

const STRINGRES kStrings[] = {
    {1, "Lorimet (DIVE)"},
};

} // namespace

const MODULERESOURCES kLorimetResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::lorimet
