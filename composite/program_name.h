// The name morvill's diagnostics and command-line messages begin with.
#pragma once

namespace morvill {

constexpr char program_name[] = "morvill";

}  // namespace morvill
