// Everything a module may call on the stand-in desktop platform.
#pragma once

#include "os2/dive.h"
#include "os2/dos.h"
#include "os2/gpi.h"
#include "os2/prf.h"
#include "os2/resources.h"
#include "os2/runtime.h"
#include "os2/types.h"
#include "os2/win.h"
