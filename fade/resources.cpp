// The fade module resources: string table and dialog templates.
#include "family.h"

namespace somnara::fade {

namespace {

const STRINGRES kStrings[] = {
    {1, "Tarsel (DIVE)"},
    {2, "Feltrix (DIVE)"},
    {3, "Ambrel (DIVE)"},
    {4, "Dastrel (DIVE)"},
};

} // namespace

const MODULERESOURCES kFadeResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::fade
