#include "file_status.h"

#include "file_list.h"
#include "file_names.h"
#include "output.h"
#include "readers.h"

namespace kestov {

void write_file_status(textio::OutStream& console, textio::InStream& list,
                       textio::OutStream& report, const SpectrumSet& set) {
    programs::FileName name;
    textio::print(report, "\n  Filename     f1(Hz)      df(Hz)   number of points \n\n");
    textio::print(console, "\n  Filename         df(Hz)   number of points \n\n");
    for (std::int32_t s = 0; s < set.nfiles; ++s) {
        textio::read_list_name(list, name);
        if (list.read_failed()) programs::fail_to_read_list(console, programs::list_file_name);
        textio::print(report, "   %s    %8.3lf  %8.3lf       %ld  \n", name,
                      set.freq[s][0], set.df[s], set.count[s]);
        textio::print(console, "   %s      %8.3lf       %ld  \n", name,
                      set.df[s], set.count[s]);
    }
    if (!report.close()) fail_to_write(console, report_file_name);
}

}  // namespace kestov
