// The stub's start and stop of saving (to be filled by the saving work).
#include "family.h"

namespace somnara::pellow {

void StubBeginSaving() {}
void StubEndSaving() {}

} // namespace somnara::pellow
