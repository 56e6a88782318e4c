// The blobs module resources: string table and dialog templates.
#include "family.h"

namespace somnara::blobs {

namespace {

const STRINGRES kStrings[] = {
    {1, "Blobs (DIVE)"},
};

} // namespace

const MODULERESOURCES kBlobsResources = {kStrings, sizeof kStrings / sizeof kStrings[0], nullptr, 0};

} // namespace somnara::blobs
