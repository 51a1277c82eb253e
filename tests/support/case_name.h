// SPDX-License-Identifier: MIT
// The name a table of cases gives each test: its case's Name, so that a test
// is listed by what it checks rather than by its index or its bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.Name);
    }
};

}  // namespace testsupport
