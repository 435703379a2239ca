#include "console.h"

namespace kestov {

textio::OutStream& console() {
    static textio::OutStream stream;
    if (!stream.is_open()) stream.open_console();
    return stream;
}

}  // namespace kestov
