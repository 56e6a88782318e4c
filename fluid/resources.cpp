// The fluid module resources: string table and dialog templates.
#include "family.h"

namespace somnara::fluid {

namespace {

const STRINGRES kStrings[] = {
    {1, "Fluid (DIVE)"},
};

} // namespace

const MODULERESOURCES kFluidResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::fluid
