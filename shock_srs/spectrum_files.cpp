#include "spectrum_files.h"

#include <sys/stat.h>

#include "file_list.h"
#include "spectrum_text.h"

#ifdef _WIN32
#include <direct.h>
#endif

namespace shock_srs {

namespace {

bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

bool is_folder(const std::string& path) {
#ifdef _WIN32
    struct _stat64 status;
    return _stat64(path.c_str(), &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
#else
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

bool make_one_folder(const std::string& path) {
#ifdef _WIN32
    return _mkdir(path.c_str()) == 0;
#else
    return mkdir(path.c_str(), 0777) == 0;
#endif
}

}  // namespace

std::string path_in_folder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && is_separator(folder.back())) return folder + name;
    return folder + "/" + name;
}

bool make_folder(const std::string& path) {
    // Windows' stat refuses a folder named with a separator at its end.
    std::string folder = path;
    while (folder.size() > 1 && is_separator(folder.back()) && folder[folder.size() - 2] != ':')
        folder.pop_back();
    if (is_folder(folder)) return true;
    // Each missing folder from the top down; one that another process made
    // meanwhile is as good as made here.
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && !is_separator(folder[end])) continue;
        const std::string part = folder.substr(0, end);
        if (!is_folder(part) && !make_one_folder(part) && !is_folder(part)) return false;
    }
    return is_folder(folder);
}

programs::Outcome write_spectrum_files(const std::string& folder,
                                       const std::vector<std::string>& file_names,
                                       const std::vector<double>& grid, const Spectra& spectra) {
    if (!make_folder(folder))
        return programs::failure("\n Failed to create folder: %s \n", folder.c_str());
    for (std::size_t h = 0; h < file_names.size(); ++h) {
        const double* values = spectra.spectrum(static_cast<std::int32_t>(h));
        const std::string path = path_in_folder(folder, file_names[h]);
        if (!srs::write_whole_file(path, srs::spectrum_text(grid, values)))
            return programs::cannot_write(path.c_str());
    }
    // Last, so that it never names a file that is not there yet.
    std::string text;
    for (const std::string& name : file_names) text += name + "\n";
    const std::string list = path_in_folder(folder, programs::list_file_name);
    if (!srs::write_whole_file(list, text)) return programs::cannot_write(list.c_str());
    return {};
}

}  // namespace shock_srs
