// Profiles: small binary values stored under an application name and a key.
#pragma once

#include "os2/types.h"

#define HINI_USERPROFILE ((HINI)0xFFFFFFFFu)

SOM_API HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ fileName);
SOM_API BOOL APIENTRY PrfCloseProfile(HINI ini);
SOM_API BOOL APIENTRY PrfQueryProfileData(HINI ini, PCSZ app, PCSZ key, PVOID buffer,
                                          PULONG length);
SOM_API BOOL APIENTRY PrfWriteProfileData(HINI ini, PCSZ app, PCSZ key, PVOID data, ULONG length);
