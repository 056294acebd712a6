// A generated drawing written into a test's scratch folder, for runs that must take a while.
#pragma once

#include "bench/dxf_generator.h"
#include "tests/tools/converter_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace convert_process {

// A generated drawing of about bytes, at name in the scratch folder; its path.
inline std::string GeneratedDxf(const TScratch& scratch, const std::string& name,
                                std::size_t bytes) {
    const std::string path = scratch.In(name);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    DxfGeneratorOptions options;
    options.Bytes = bytes;
    EXPECT_TRUE(out && WriteDxf(out, options));
    if (out) std::fclose(out);
    return path;
}

} // namespace convert_process
