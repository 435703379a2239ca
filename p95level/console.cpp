#include "console.h"

namespace kestov {

textio::OutStream& console() {
    static textio::OutStream stream;
    static const bool opened = (stream.open_console(), true);
    (void)opened;
    return stream;
}

}  // namespace kestov
