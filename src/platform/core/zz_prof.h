/*
 * Times the block an object lives in and prints the milliseconds to stderr at its end, if ZZPROF
 * is set.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
struct ZzProf {
    /* Only the pointer is kept, so the text must outlive the object. */
    const char* n; std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    explicit ZzProf(const char* n) : n(n) {}
    ~ZzProf() { if (std::getenv("ZZPROF")) std::fprintf(stderr, "PROF %s %.2f ms\n", n, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3); }
};
