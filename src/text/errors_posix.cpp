#include "text/errors.h"

namespace pagex {

// The console names the failure by its code; no second text.
std::string SystemErrorText(int) { return {}; }

}  // namespace pagex
