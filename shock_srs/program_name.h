// The name shock-srs's diagnostics and command-line messages begin with.
#pragma once

namespace shock_srs {

constexpr char program_name[] = "shock-srs";

}  // namespace shock_srs
