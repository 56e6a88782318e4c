// The host thread's anchor block and message queue, made once.
#include "host_session.h"

namespace somnara::host {

const HostSession& StartSession() {
    static const HostSession session = [] {
        HostSession started;
        started.anchorBlock = WinInitialize(0);
        started.messageQueue = WinCreateMsgQueue(started.anchorBlock, 0);
        return started;
    }();
    return session;
}

} // namespace somnara::host
