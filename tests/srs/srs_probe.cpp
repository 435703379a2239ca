// Runs the SRS engine on a job read from a file and writes the spectrum, for
// the Python models to check. Job file: whitespace-separated
//   dt q kind plain grid_count f... sample_count a...
// with kind 0 maximax, 1 positive, 2 negative, 3 pseudo-velocity. Output:
// one value per grid frequency and line, in the shortest form that reads
// back to the same double.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "srs_engine.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: srs_probe JOB OUTPUT\n");
        return 2;
    }
    std::ifstream job(argv[1]);
    double dt = 0.0;
    srs::SrsSettings settings;
    int kind = 0;
    int plain = 0;
    std::size_t grid_count = 0;
    job >> dt >> settings.q >> kind >> plain >> grid_count;
    settings.kind = static_cast<srs::SrsKind>(kind);
    settings.plain = plain != 0;
    std::vector<double> grid(grid_count);
    for (double& f : grid) job >> f;
    std::size_t sample_count = 0;
    job >> sample_count;
    // Read as text so that nan and inf come through.
    std::vector<double> samples(sample_count);
    for (double& a : samples) {
        std::string word;
        job >> word;
        std::from_chars(word.data(), word.data() + word.size(), a);
    }
    if (!job) {
        std::fprintf(stderr, "srs_probe: bad job file\n");
        return 1;
    }
    srs::SrsWorkspace workspace;
    std::vector<double> out(grid.size());
    srs::compute_srs(samples.data(), samples.size(), dt, grid, settings, workspace, out.data());
    std::ofstream result(argv[2]);
    for (double v : out) {
        char text[64];
        auto end = std::to_chars(text, text + sizeof text, v).ptr;
        result << std::string(text, end) << '\n';
    }
    return result ? 0 : 1;
}
