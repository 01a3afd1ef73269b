#pragma once
// What every fuzz target shares: a property check that stops the run the way a crash does (so
// libFuzzer keeps the input), and silencing of the readers' own stderr lines, which every bad
// input prints and which would otherwise bury libFuzzer's output.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>

namespace fuzzing {

// Aborts with what when holds is false.
inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

// Sends std::cerr to a sink; the messages are still formatted, so that code runs too.
inline void quietStandardError() {
    struct Sink : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };
    static Sink sink;
    std::cerr.rdbuf(&sink);
}

}  // namespace fuzzing
