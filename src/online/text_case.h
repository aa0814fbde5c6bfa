#pragma once

#include <string>

namespace scopa {

// Upper-cases the ASCII letters only: user ids and friend codes are
// compared after this on every device, so the rule must not depend on the
// device's locale.
std::string maiuscolo(std::string text);

}  // namespace scopa
