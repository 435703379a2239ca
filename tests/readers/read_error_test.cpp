// Read errors against the end of the input: a source that fails (injected,
// on every build), a real read error where the system gives one without
// root (/proc/self/mem on Linux), and a folder, which no build opens.
#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "readers.h"

namespace readers_test {
namespace {

// Gives `bytes` in pieces of at most `piece` bytes, then fails (or ends,
// when `fail` is false). With `together`, the failing call also returns
// the last piece, as fread does when a read error follows some bytes.
struct FailingSource {
    std::string bytes;
    std::size_t piece = 1 << 20;
    bool fail = true;
    bool together = false;
    std::size_t given = 0;
    int calls_after_end = 0;

    static std::size_t read(void* context, char* into, std::size_t size, bool& failed) {
        auto& source = *static_cast<FailingSource*>(context);
        std::size_t n = std::min({size, source.piece, source.bytes.size() - source.given});
        std::memcpy(into, source.bytes.data() + source.given, n);
        source.given += n;
        if (source.given == source.bytes.size()) {
            if (n == 0) ++source.calls_after_end;
            if (source.fail && (n == 0 || source.together)) failed = true;
        }
        return n;
    }
};

std::vector<PairRead> pairs_of(textio::InStream& in) {
    std::vector<PairRead> reads;
    double x = 7, y = 7;
    int result;
    do {
        result = textio::read_pair(in, x, y);
        reads.push_back({result, x, y});
    } while (result > 0);
    return reads;
}

TEST(ReadError, EndsTheInputAfterTheBytesBeforeItAndIsToldApartFromTheEnd) {
    for (bool together : {false, true}) {
        FailingSource source{"1 2\n3 4\n5", 4, true, together};
        textio::InStream in;
        in.open_source(FailingSource::read, &source);
        const std::vector<PairRead> want = {{2, 1, 2}, {2, 3, 4}, {1, 5, 4}, {-1, 5, 4}};
        EXPECT_EQ(pairs_of(in), want) << "together " << together;
        EXPECT_TRUE(in.read_failed());
        EXPECT_EQ(in.peek(), -1);
        // The input stays ended: the source is not asked again.
        EXPECT_LE(source.calls_after_end, 1);
    }
}

TEST(ReadError, PlainEndIsNoReadError) {
    FailingSource source{"1 2\n3 4\n", 3, false};
    textio::InStream in;
    in.open_source(FailingSource::read, &source);
    EXPECT_EQ(pairs_of(in).size(), 3u);
    EXPECT_FALSE(in.read_failed());
}

TEST(ReadError, AtTheFirstReadGivesNoPair) {
    FailingSource source{""};
    textio::InStream in;
    in.open_source(FailingSource::read, &source);
    double x = 0, y = 0;
    EXPECT_EQ(textio::read_pair(in, x, y), -1);
    EXPECT_TRUE(in.read_failed());
}

// Past the first buffer of 64 KiB and into a grown one: every byte before
// the error arrives, whichever refill meets it.
TEST(ReadError, InTheMiddleOfALongFileKeepsEveryByteBeforeIt) {
    std::string text;
    for (int k = 0; k < 20000; ++k) text += std::to_string(k) + " " + std::to_string(k % 7) + "\n";
    ASSERT_GT(text.size(), std::size_t{1} << 17);
    for (std::size_t piece : {std::size_t{1000}, std::size_t{1} << 16, std::size_t{1} << 20}) {
        FailingSource source{text, piece};
        textio::InStream in;
        in.open_source(FailingSource::read, &source);
        std::vector<PairRead> reads = pairs_of(in);
        ASSERT_EQ(reads.size(), 20001u) << "piece " << piece;
        EXPECT_EQ(reads[19999], (PairRead{2, 19999, 19999 % 7}));
        EXPECT_TRUE(in.read_failed());
    }
}

TEST(ReadError, InTheListEndsTheNamesAndIsReported) {
    FailingSource source{"a.txt\nb.txt\nc.t", 5};
    textio::InStream list;
    list.open_source(FailingSource::read, &source);
    char name[260];
    std::vector<std::string> names;
    while (textio::read_list_name(list, name) == textio::ListName::name) {
        if (list.read_failed()) break;  // as the loaders: a name cut short is not used
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(list.read_failed());
}

TEST(ReadError, KeptAfterCloseAndClearedByTheNextOpenOrRewind) {
    FailingSource source{"1 2"};
    textio::InStream in;
    in.open_source(FailingSource::read, &source);
    pairs_of(in);
    ASSERT_TRUE(in.read_failed());
    in.close();
    EXPECT_TRUE(in.read_failed());

    TempFile file("1 2\n");
    ASSERT_TRUE(in.open_file(file.path().c_str()));
    EXPECT_FALSE(in.read_failed());
    EXPECT_EQ(pairs_of(in).size(), 2u);
    EXPECT_FALSE(in.read_failed());

    FailingSource again{"1 2"};
    in.open_source(FailingSource::read, &again);
    pairs_of(in);
    ASSERT_TRUE(in.read_failed());
    in.rewind();
    EXPECT_FALSE(in.read_failed());
}

TEST(ReadError, WholeFileReadToItsEndIsNoReadError) {
    TempFile file(std::string(200000, ' ') + "1 2\n");
    textio::InStream in;
    ASSERT_TRUE(in.open_file(file.path().c_str()));
    EXPECT_EQ(pairs_of(in).size(), 2u);
    EXPECT_FALSE(in.read_failed());
    in.rewind();
    EXPECT_EQ(pairs_of(in).size(), 2u);
    EXPECT_FALSE(in.read_failed());
}

#ifdef __linux__
// The kernel answers a read of this process's memory at offset 0 (never
// mapped) with EIO: a real read error of a file that opens, without root.
TEST(ReadError, ProcSelfMemOpensAndFailsItsFirstRead) {
    textio::InStream in;
    ASSERT_TRUE(in.open_file("/proc/self/mem"));
    EXPECT_EQ(in.peek(), -1);
    EXPECT_TRUE(in.read_failed());
    char name[260];
    in.rewind();
    EXPECT_EQ(textio::read_list_name(in, name), textio::ListName::end);
    EXPECT_TRUE(in.read_failed());
}
#endif

// Linux opens a folder and then fails its reads (EISDIR); Windows does not
// open it at all. Both builds refuse it at the open.
TEST(OpenFile, RefusesAFolder) {
    namespace fs = std::filesystem;
    TempFile marker("");
    const fs::path folder = marker.path() + ".folder";
    ASSERT_TRUE(fs::create_directory(folder));
    textio::InStream in;
    EXPECT_FALSE(in.open_file(folder.string().c_str()));
    EXPECT_FALSE(in.is_open());
    const std::string with_separator = (folder / "").string();
    EXPECT_FALSE(in.open_file(with_separator.c_str()));
    std::error_code ignored;
    fs::remove(folder, ignored);
}

}  // namespace
}  // namespace readers_test
