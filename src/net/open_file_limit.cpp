/*
 * Lifts the soft open-file limit to the hard one, or returns 0 when the limits cannot be read.
 */
#include "net/open_file_limit.h"

#include <sys/resource.h>

namespace net {

std::uint64_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If raising fails, the old limit is returned.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

}  // namespace net
