// KESTOV: the P95/50 level of a set of shock response spectra.
//
// The run: banner and key wait, the list and the two output files, the
// distribution answer, the two loading passes, the file-status report and
// the synchronization check, the statistics, the closing messages.
#include <cstdint>

#include "console.h"
#include "file_names.h"
#include "file_status.h"
#include "frequency_sync.h"
#include "p95_statistics.h"
#include "srs_loading.h"
#include "srs_set.h"
#include "textio.h"

namespace kestov {
namespace {

constexpr std::int32_t minimum_spectra = 2;

void write_banner() {
    textio::OutStream& out = console();
    textio::print(out, "\n\n   KESTOV   ver 1.0  August 11, 2005  \n");
    textio::print(out, "\n   This program calculates the P95/50 level of a number of SRS functions. \n");
    textio::print(out, "\n   P95/50 level is the 95th percentile value with a 50 percent confidence. \n");
    textio::print(out, "\n   The names of the individual SRS files must be in a file called files.in. ");
    textio::print(out, "\n   At least two SRS input files are required. \n");
    textio::print(out, "\n   Each SRS file must have the same number of lines and the same \n   frequency step. \n");
    textio::print(out, "\n\n   Press any key to continue.\n\n");
}

void open_list(textio::InStream& list) {
    if (list.open_file(list_file_name)) return;
    textio::print(console(), " Failed to open file: %s \n", list_file_name);
    textio::fail_exit();
}

void create_output(textio::OutStream& stream, const char* file_name) {
    if (stream.create(file_name)) return;
    textio::print(console(), " Failed to create file: %s \n", file_name);
    textio::fail_exit();
}

std::int32_t ask_distribution() {
    textio::print(console(), "\n\n Select distribution ");
    textio::print(console(), "\n  1=normal  2=lognormal \n");
    static textio::InStream answers;
    answers.open_standard_input();
    std::int32_t distribution = 0;
    textio::read_answer(answers, distribution);
    return distribution;
}

void require_two_spectra() {
    if (spectra.nfiles >= minimum_spectra) return;
    textio::print(console(), "\n Error: at least two SRS input files are required. \n");
    textio::print(console(), "\n\n Press any key to exit.");
    textio::wait_for_key();
    textio::fail_exit();
}

void write_closing() {
    textio::OutStream& out = console();
    textio::print(out, "\n\n Calculation complete. \n\n");
    textio::print(out, "\n\n   Please open %s to check file status. \n", report_file_name);
    textio::print(out, "\n   Each SRS file must have the same number of lines and the same \n   frequency step. \n");
    textio::print(out, "\n   The output file is: %s \n", result_file_name);
    textio::print(out, "\n\n Press any key to exit.");
}

// Streams of the whole run; static so that they outlive every stage.
textio::InStream list;
textio::OutStream report;
textio::OutStream result;

}  // namespace
}  // namespace kestov

int main() {
    using namespace kestov;
    write_banner();
    textio::wait_for_key();

    open_list(list);
    create_output(report, report_file_name);
    create_output(result, result_file_name);
    const std::int32_t distribution = ask_distribution();

    find_common_band(list);
    load_spectra(list, distribution);
    require_two_spectra();

    list.rewind();
    write_file_status(list, report, spectra);
    check_frequency_sync(spectra);
    compute_p95_50(spectra, distribution, result);
    if (!result.close()) fail_to_write(result_file_name);

    write_closing();
    textio::wait_for_key();
    return 0;
}
