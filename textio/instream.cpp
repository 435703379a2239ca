#include "textio.h"

#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

namespace textio {

namespace {

constexpr std::size_t buffer_size = 1 << 16;

#ifdef _WIN32
bool is_plain_ascii(const char* name) {
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

// The name in UTF-16 as read from `code_page`; empty if it does not convert.
std::wstring wide_name(const char* name, UINT code_page, DWORD flags) {
    int wide_length = MultiByteToWideChar(code_page, flags, name, -1, nullptr, 0);
    if (wide_length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(code_page, flags, name, -1, wide.data(), wide_length);
    wide.pop_back();  // the terminating zero
    return wide;
}

// A name of up to 259 characters can make the full path longer than the
// classic limit of MAX_PATH (terminating zero included); such a path is
// opened in its extended form ("\\?\" and the full path), which has no
// such limit. Empty when the classic form fits.
std::wstring extended_path(const std::wstring& wide) {
    DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed <= MAX_PATH) return {};
    std::wstring full(needed, L'\0');
    DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Names that are valid UTF-8 and not plain ASCII are opened through their
// UTF-16 form, so names written by a modern editor work; every other name is
// opened byte for byte in the system code page, unless it needs the
// extended form.
std::FILE* open_for_reading(const char* name) {
    std::wstring wide;
    bool utf8 = false;
    if (!is_plain_ascii(name)) {
        wide = wide_name(name, CP_UTF8, MB_ERR_INVALID_CHARS);
        utf8 = !wide.empty();
    }
    if (!utf8) wide = wide_name(name, CP_ACP, 0);
    if (!wide.empty()) {
        std::wstring extended = extended_path(wide);
        if (!extended.empty()) return _wfopen(extended.c_str(), L"rb");
        if (utf8) return _wfopen(wide.c_str(), L"rb");
    }
    return std::fopen(name, "rb");
}

std::size_t read_standard_input(char* into, std::size_t size) {
    int got = _read(0, into, static_cast<unsigned>(size));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}
#else
std::FILE* open_for_reading(const char* name) { return std::fopen(name, "rb"); }

// A raw read returns what is there (one typed line on a terminal) instead of
// waiting for a whole buffer, as fread would.
std::size_t read_standard_input(char* into, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(0, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}
#endif

}  // namespace

InStream::~InStream() { close(); }

bool InStream::open_file(const char* name) {
    close();
    file_ = open_for_reading(name);
    if (!file_) return false;
    // Our own buffer does the buffering; a second one in the C library would
    // only copy every byte once more.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    source_ = Source::file;
    buffer_.resize(buffer_size);
    pos_ = end_ = 0;
    dropped_ = 0;
    at_end_ = false;
    return true;
}

void InStream::open_standard_input() {
    close();
    source_ = Source::standard_input;
    buffer_.resize(buffer_size);
    pos_ = end_ = 0;
    dropped_ = 0;
    at_end_ = false;
}

void InStream::rewind() {
    if (source_ == Source::file) std::fseek(file_, 0, SEEK_SET);
    pos_ = end_ = 0;
    dropped_ = 0;
    at_end_ = false;
}

void InStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    source_ = Source::none;
    pos_ = end_ = 0;
    at_end_ = true;
}

// Appends what the source gives next after end_; false at the end of input.
bool InStream::refill() {
    if (at_end_ || source_ == Source::none) return false;
    if (pos_ == end_) {
        dropped_ += pos_;
        pos_ = end_ = 0;
    }
    if (end_ == buffer_.size()) {
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
            dropped_ += pos_;
            end_ -= pos_;
            pos_ = 0;
        } else {
            buffer_.resize(buffer_.size() * 2);
        }
    }
    char* into = buffer_.data() + end_;
    std::size_t room = buffer_.size() - end_;
    std::size_t got = source_ == Source::file ? std::fread(into, 1, room, file_)
                                              : read_standard_input(into, room);
    if (got == 0) {
        at_end_ = true;
        return false;
    }
    end_ += got;
    return true;
}

std::size_t InStream::look_ahead(std::size_t want) {
    while (end_ - pos_ < want && refill()) {
    }
    return end_ - pos_;
}

}  // namespace textio
