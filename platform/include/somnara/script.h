// Dialog scripts: lines that drive the dialogs a module opens, as a person would, through the same
// input messages a person's clicks and keys become. The host loads a script, starts it, calls the
// module's setup request (the dialogs run their modal loops and the script acts whenever a loop has
// nothing else to do), and then asks for the outcome.
//
// Commands, one a line (a line whose first non-blank character is '#' is a comment):
//   click ID | slide ID POS | type ID TEXT | select ID TEXT | focus ID
//   key ENTER|ESCAPE|TAB|BACKTAB|SPACE|UP|DOWN|LEFT|RIGHT|HOME|END|BACKSPACE|DELETE|ALT+letter
//   expect caption TEXT | expect message TEXT | expect ID text|checked|enabled|value|color VALUE
//   dump | shot FILE.png
#pragma once

#include <string>

#include "somnara/export.h"

namespace somnara::platform {

struct ScriptOutcome {
    int status = 0;      // 0 done; 2 a line that cannot be carried out; 3 the script ended while a
                         // dialog was open; 4 an expectation failed
    std::string message; // one line naming the script and the line, for standard error
};

// Reads the script; `name` is how messages name it (a file name, or "-" for standard input).
// A line of the wrong shape gives status 2 at once, before any dialog opens.
SOM_EXPORT ScriptOutcome LoadDialogScript(const std::string& text, const std::string& name);
// From now on the loaded script drives the modal dialogs of the calling thread.
SOM_EXPORT void StartDialogScript();
// After the dialogs have closed: the outcome. Lines left over after the last dialog closed are a
// status 2. The script stops driving dialogs.
SOM_EXPORT ScriptOutcome FinishDialogScript();

} // namespace somnara::platform
