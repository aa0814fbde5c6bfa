#pragma once

#include <string>
#include <string_view>

namespace net {

// Text a client chose (a room, scene, call or template name, a user id) as it
// goes into a log line: in double quotes, with quotes, backslashes and every
// byte outside printable ASCII written as an escape. A name holding a line end
// or a terminal control sequence can then neither forge a line of its own nor
// hide the rest of one.
std::string loggable(std::string_view clientText);

}  // namespace net
