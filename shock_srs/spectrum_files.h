// The result files: one spectrum file per history, the list that names
// them for KESTOV, each written whole into the output folder.
#pragma once

#include <string>
#include <vector>

#include "history_spectra.h"
#include "output.h"
#include "run_end.h"

namespace shock_srs {

// FOLDER/NAME, with one separator between them.
std::string path_in_folder(const std::string& folder, const std::string& name);

// Creates the folder, and the folders above it that are missing; true when
// it is there afterwards.
bool make_folder(const std::string& folder);

// The output folder, every spectrum file in list order, then the folder's
// files.in naming them. The first file that cannot be written is the
// failure, "Failed to write file: PATH".
programs::Outcome write_spectrum_files(const std::string& folder,
                                       const std::vector<std::string>& file_names,
                                       const std::vector<double>& grid, const Spectra& spectra);

}  // namespace shock_srs
