// Marks a pixel loop for an AVX2 copy chosen at load time beside the baseline x86-64 copy.
// Only integer and correctly rounded floating-point operations are used in such loops (no
// fused multiply-add), so both copies give identical results.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define TESSIVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TESSIVO_VECTOR_CLONES
#endif
