// The plasma module resources: string table and dialog templates.
#include "family.h"

namespace somnara::plasma {

namespace {

const STRINGRES kStrings[] = {
    {1, "Jorvel (DIVE)"},
    {2, "Kessith (DIVE)"},
};

} // namespace

const MODULERESOURCES kPlasmaResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::plasma
