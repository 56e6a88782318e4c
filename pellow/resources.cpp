// The pellow module resources: string table and dialog templates.
#include "family.h"

namespace somnara::pellow {

namespace {

const STRINGRES kStrings[] = {
    {1, "Zzzz Velvane stub (DIVE)"},
};

} // namespace

const MODULERESOURCES kStubResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::pellow
