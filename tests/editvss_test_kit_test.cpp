// SPDX-License-Identifier: MIT
// The one reset of the test kit as editvss's suites link it: the style being
// edited and its names are back as editvss finds them on start.
#include <gtest/gtest.h>

#include <cstring>

#include "editvss/current_style.h"
#include "style/style.h"
#include "testing/machine.h"

namespace {

TEST(TestKit, TheResetPutsEditvsssStyleBack) {
    editvss::CurrentStyle.Record = style::DefaultStyle();
    editvss::CurrentStyle.Directory = "/srv/styles/";
    editvss::CurrentStyle.Name = "NIGHT";
    ASSERT_NE(editvss::CurrentStyle.Name, editvss::EditedStyle{}.Name);
    editvss::CurrentStyle.LoadedPath = "/srv/styles/night.vss";

    testkit::ResetProgramState();

    const editvss::EditedStyle fresh{};
    EXPECT_EQ(std::memcmp(&editvss::CurrentStyle.Record, &fresh.Record, sizeof fresh.Record), 0);
    EXPECT_EQ(editvss::CurrentStyle.Directory, fresh.Directory);
    EXPECT_EQ(editvss::CurrentStyle.Name, fresh.Name);
    EXPECT_TRUE(editvss::CurrentStyle.LoadedPath.empty());
}

}  // namespace
