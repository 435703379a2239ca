// The console stream every KESTOV message goes through.
#pragma once

#include "textio.h"

namespace kestov {

textio::OutStream& console();

}  // namespace kestov
