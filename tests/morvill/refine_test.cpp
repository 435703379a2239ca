// The refinement's pieces against plain references: the FFT against the
// direct transform, the shift correlation against the direct sum, the
// exact placement sums against trial_composite bit for bit, and the whole
// refinement against a brute-force search over every shift and sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "composite_sums.h"
#include "fft.h"
#include "history_set.h"
#include "output.h"
#include "placement_sums.h"
#include "plain_composite.h"
#include "refine_composite.h"
#include "shift_correlation.h"
#include "trial_draws.h"

namespace {

using morvill::HistorySet;
using morvill::TrialDraws;
using namespace morvill_test;

HistorySet histories;
double reference_comp[morvill::row_samples];
double program_comp[morvill::row_samples];

void add_history(const std::vector<double>& values) {
    std::int32_t i = histories.nfiles++;
    std::copy(values.begin(), values.end(), histories.amp[i]);
    histories.samples[i] = static_cast<std::int32_t>(values.size());
    histories.nmax = std::max(histories.nmax, histories.samples[i] - 1);
}

// Decaying rings with lead-ins of zeros, of lengths and polarities of their
// own; some exact zeros and copies of the row before, so ties and empty
// windows occur.
void random_histories(std::mt19937_64& rng, std::int32_t nfiles, std::int32_t longest) {
    clear_histories(histories);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::int32_t i = 0; i < nfiles; ++i) {
        std::int32_t n = 1 + static_cast<std::int32_t>(rng() % longest);
        std::int32_t lead = static_cast<std::int32_t>(rng() % (n / 3 + 1));
        double period = 4.0 + static_cast<double>(rng() % 9);
        double polarity = rng() % 2 ? 1.0 : -1.0;
        std::vector<double> values(n, 0.0);
        for (std::int32_t k = lead; k < n; ++k)
            values[k] = polarity * std::exp(-(k - lead) / 40.0) * std::sin(6.283185307179586 * (k - lead) / period) +
                        0.05 * unit(rng);
        if (rng() % 6 == 0 && i > 0)
            values.assign(histories.amp[i - 1], histories.amp[i - 1] + histories.samples[i - 1]);
        if (rng() % 9 == 0) std::fill(values.begin(), values.end(), 0.0);
        add_history(values);
    }
}

TEST(Fft, MatchesTheDirectTransformAndInvertsIt) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (std::int32_t size : {1, 2, 4, 8, 64, 1024}) {
        std::vector<morvill::Complex> data(size), original(size);
        for (auto& z : original) z = {unit(rng), unit(rng)};
        data = original;
        morvill::Fft fft(size);
        fft.forward(data.data());
        for (std::int32_t f = 0; f < size; ++f) {
            long double re = 0, im = 0;
            for (std::int32_t k = 0; k < size; ++k) {
                long double angle = -6.283185307179586476925L * ((std::int64_t{f} * k) % size) / size;
                re += original[k].re * std::cos(angle) - original[k].im * std::sin(angle);
                im += original[k].re * std::sin(angle) + original[k].im * std::cos(angle);
            }
            ASSERT_NEAR(data[f].re, static_cast<double>(re), 1e-12 * size) << "size " << size << " f " << f;
            ASSERT_NEAR(data[f].im, static_cast<double>(im), 1e-12 * size) << "size " << size << " f " << f;
        }
        fft.inverse(data.data());
        for (std::int32_t k = 0; k < size; ++k) {
            ASSERT_NEAR(data[k].re / size, original[k].re, 1e-13) << "size " << size;
            ASSERT_NEAR(data[k].im / size, original[k].im, 1e-13) << "size " << size;
        }
    }
}

// Direct sums (few shifts), one FFT block and many, a moved signal shorter
// than the base, shorter than the widest shift, and empty.
TEST(ShiftCorrelation, MatchesTheDirectSum) {
    struct Case {
        std::int32_t length, moved_length, largest_shift, threads;
    };
    const Case cases[] = {
        {1, 2, 0, 1},      {50, 51, 0, 1},      {50, 51, 31, 2},    {300, 301, 32, 1},
        {5000, 5001, 40, 3}, {5000, 5001, 700, 4}, {3000, 700, 900, 2}, {4000, 30, 64, 1},
        {2000, 0, 100, 2},   {1000, 1001, 1001, 5},
    };
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const Case& c : cases) {
        std::vector<double> base(c.length), moved(c.moved_length + 1);
        for (double& x : base) x = unit(rng);
        for (double& x : moved) x = unit(rng);
        morvill::ShiftCorrelation correlation(c.length, c.largest_shift, c.threads);
        std::vector<double> cross(c.largest_shift + 1);
        correlation.correlate(base.data(), moved.data(), c.moved_length, cross.data());
        for (std::int32_t s = 0; s <= c.largest_shift; ++s) {
            double want = 0;
            for (std::int32_t k = 0; k < c.length && k + s < c.moved_length; ++k)
                want += base[k] * moved[k + s];
            ASSERT_NEAR(cross[s], want, 1e-11 * c.length)
                << "length " << c.length << " shift " << s << " block " << correlation.block_size();
        }
    }
}

TEST(PlacementSums, EqualTrialCompositeBitForBit) {
    std::mt19937_64 rng(31);
    for (int setting = 0; setting < 40; ++setting) {
        std::int32_t nfiles = 1 + static_cast<std::int32_t>(rng() % 9);
        random_histories(rng, nfiles, 1 + static_cast<std::int32_t>(rng() % 9000));
        if (histories.nmax == 0) continue;
        TrialDraws draws{};
        for (std::int32_t i = 0; i < nfiles; ++i) {
            draws.sign[i] = rng() % 2 ? 1.0 : -1.0;
            draws.shift[i] = static_cast<std::int32_t>(rng() % (histories.samples[i] + 2));
        }
        morvill::PlacementSums sums(histories, 1 + static_cast<std::int32_t>(rng() % 4));
        for (std::int32_t moving = 0; moving < nfiles; ++moving) {
            sums.hold_others(draws, moving);
            std::int32_t n = histories.samples[moving];
            for (std::int32_t shift : {0, 1, n - histories.nmax, n / 2, n - 1, n, n + 5, 2147483647}) {
                if (shift < 0) continue;
                for (double sign : {1.0, -1.0}) {
                    TrialDraws trial = draws;
                    trial.sign[moving] = sign;
                    trial.shift[moving] = shift;
                    double want = morvill::trial_composite(histories, trial, reference_comp);
                    ASSERT_EQ(bits(sums.sum_of_squares(sign, shift)), bits(want))
                        << "setting " << setting << " history " << moving << " shift " << shift;
                    sums.composite(sign, shift, program_comp);
                    for (std::int32_t k = 0; k < histories.nmax; ++k)
                        ASSERT_EQ(bits(program_comp[k]), bits(reference_comp[k]))
                            << "setting " << setting << " sample " << k;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The whole refinement against brute force

struct Reference {
    std::string console;
    std::string file;  // the last composite written
};

// Every shift from 0 to the largest, both signs when allowed, evaluated by
// the plain definition; the largest RMS wins, ties to the smaller shift,
// then to +1; a change only when the RMS rises strictly.
Reference brute_force_refinement(TrialDraws draws, double dt,
                                 const morvill::RefineSettings& settings) {
    Reference out;
    const double length = histories.nmax;
    const double start = std::sqrt(plain_sum_of_squares(histories, draws, reference_comp) / length);
    double rms = start;
    std::int32_t rounds = 0;
    for (std::int32_t round = 1; round <= morvill::refine_round_limit; ++round) {
        rounds = round;
        bool changed = false;
        for (std::int32_t i = 0; i < histories.nfiles; ++i) {
            double best_rms = -1;
            TrialDraws best = draws;
            std::vector<double> signs = {1.0, -1.0};
            if (!settings.inversion_allowed) signs = {draws.sign[i]};
            for (std::int32_t shift = 0; shift <= settings.largest_shift; ++shift) {
                for (double sign : signs) {
                    TrialDraws trial = draws;
                    trial.sign[i] = sign;
                    trial.shift[i] = shift;
                    double value = std::sqrt(plain_sum_of_squares(histories, trial, reference_comp) / length);
                    if (value > best_rms) {
                        best_rms = value;
                        best = trial;
                    }
                }
            }
            EXPECT_GE(best_rms, rms) << "the current placement is among the choices";
            if (!(best_rms > rms)) continue;
            draws = best;
            rms = best_rms;
            changed = true;
            out.console += textio::format("\n Refine round %ld, history %ld: RMS %10.5g\n", round,
                                          i + 1, rms) +
                           placement_lines(draws, histories.nfiles);
            plain_sum_of_squares(histories, draws, reference_comp);
            out.file = composite_file_text(reference_comp, histories.nmax, dt);
        }
        if (!changed) break;
    }
    out.console += textio::format(
        "\n Refinement: RMS %.5g to %.5g, %.2f %% higher, after round %ld. \n", start, rms,
        (rms - start) / start * 100.0, rounds);
    return out;
}

// The progress of a refinement, checked as it goes: rounds and RMS never
// fall.
class WatchedSink : public morvill::ImprovementSink {
public:
    WatchedSink(textio::OutStream& console, double dt, const std::string& label)
        : ImprovementSink(console, histories, dt), label_(label) {}

    void refine_turn(std::int32_t round, std::int32_t history, double rms) override {
        EXPECT_GE(rms, last_rms_) << label_;
        EXPECT_GE(round, last_round_) << label_;
        last_rms_ = rms;
        last_round_ = round;
        ImprovementSink::refine_turn(round, history, rms);
    }

private:
    const std::string& label_;
    double last_rms_ = 0;
    std::int32_t last_round_ = 0;
};

class Refinement : public ::testing::Test {
protected:

    // Runs the refinement from `start` on `threads` threads, checks it
    // against brute force, that the RMS reported to the progress never
    // falls, and returns the console text.
    std::string check(const TrialDraws& start, double dt, morvill::RefineSettings settings,
                      const std::string& label) {
        Reference want = brute_force_refinement(start, dt, settings);
        std::filesystem::remove("composite.out");
        {
            textio::OutStream console;
            EXPECT_TRUE(console.create("console.txt"));
            WatchedSink sink(console, dt, label);
            morvill::refine_composite(sink, histories, start, settings);
        }
        std::string got = read_whole("console.txt");
        EXPECT_EQ(got, want.console) << label;
        if (want.file.empty())
            EXPECT_FALSE(std::filesystem::exists("composite.out")) << label;
        else
            EXPECT_EQ(read_whole("composite.out"), want.file) << label;
        return got;
    }

    const ScratchFolder folder_{"morvill-refine-test-"};
};

TrialDraws random_start(std::mt19937_64& rng, std::int32_t largest_shift, bool inversion) {
    TrialDraws draws{};
    for (std::int32_t i = 0; i < histories.nfiles; ++i) {
        draws.sign[i] = inversion && rng() % 2 ? -1.0 : 1.0;
        draws.shift[i] = static_cast<std::int32_t>(rng() % (largest_shift + 1));
    }
    return draws;
}

TEST_F(Refinement, EveryStepIsTheBruteForceChoice) {
    std::mt19937_64 rng(2006);
    for (int setting = 0; setting < 14; ++setting) {
        std::int32_t nfiles = 1 + static_cast<std::int32_t>(rng() % 5);
        random_histories(rng, nfiles, 40 + static_cast<std::int32_t>(rng() % 260));
        if (histories.nmax == 0) continue;
        // Narrow ranges take the direct sums, wide ones the FFT blocks,
        // some wider than the histories.
        const std::int32_t widths[] = {3, 20, 45, 120, 400};
        std::int32_t largest = widths[setting % 5];
        bool inversion = setting % 3 != 2;
        TrialDraws start = random_start(rng, largest, inversion);
        if (plain_sum_of_squares(histories, start, reference_comp) == 0) continue;
        std::string label = "setting " + std::to_string(setting);
        std::string one = check(start, 0.5, {inversion, largest, 1}, label);
        std::string many = check(start, 0.5, {inversion, largest, 4}, label + ", 4 threads");
        EXPECT_EQ(one, many) << label;
    }
}

TEST_F(Refinement, EdgeCases) {
    auto ring = [](std::int32_t n, std::int32_t lead, double polarity) {
        std::vector<double> v(n, 0.0);
        for (std::int32_t k = lead; k < n; ++k)
            v[k] = polarity * std::exp(-(k - lead) / 15.0) * std::sin(0.9 * (k - lead));
        return v;
    };
    struct Case {
        const char* label;
        std::vector<std::vector<double>> rows;
        std::int32_t largest_shift;
        bool inversion;
        bool expect_steps;
    };
    const Case cases[] = {
        {"already optimal: identical rings aligned", {ring(60, 0, 1), ring(60, 0, 1)}, 30, true, false},
        {"maximum shift 0: only signs", {ring(80, 0, 1), ring(80, 0, -1), ring(70, 0, -1)}, 0, true, true},
        {"inversion not allowed", {ring(80, 5, 1), ring(80, 12, 1), ring(80, 2, -1)}, 25, false, true},
        {"a single history", {ring(90, 7, 1)}, 40, true, true},
        {"histories shorter than the largest shift", {ring(12, 2, 1), ring(30, 4, -1), ring(9, 0, 1)}, 50, true, true},
        {"an all-zero history among others", {ring(50, 3, 1), std::vector<double>(50, 0.0), ring(50, 9, 1)}, 20, true, true},
        {"one spike: tied placements", {ring(60, 10, 1), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.0}}, 45, true, true},
    };
    for (const Case& c : cases) {
        clear_histories(histories);
        for (const auto& row : c.rows) add_history(row);
        TrialDraws start{};
        for (std::int32_t i = 0; i < histories.nfiles; ++i) start.sign[i] = 1.0;
        std::string console = check(start, 0.001, {c.inversion, c.largest_shift, 3}, c.label);
        EXPECT_EQ(console.find("Refine round") != std::string::npos, c.expect_steps) << c.label;
        if (c.largest_shift == 0) {
            for (std::int32_t i = 0; i < histories.nfiles; ++i)
                EXPECT_EQ(console.find(" 1.0  1 "), std::string::npos) << c.label;
        }
    }
}

}  // namespace
