// SPDX-License-Identifier: MIT
// A compile run built wholly in memory: its configuration, style, bulletins
// and day are the caller's, no home directory exists, and the program's own
// state holds something else. What the run writes comes from its inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "style/dates.h"
#include "style/style.h"
#include "testing/machine.h"
#include "vestran/news/compile.h"
#include "vestran/state/config.h"
#include "vestran/state/state.h"
#include "vestran/store/bulletins.h"

namespace {

using namespace std::string_literals;

void SetTemplate(style::StyleRecord& style, const std::string& bytes) {
    std::memcpy(style.Template, bytes.data(), bytes.size());
    style.TemplateLength.set(static_cast<std::uint16_t>(bytes.size()));
}

void AddSubject(store::Bulletins& bulletins, const std::string& subject, style::DayNumber date) {
    store::IndexEntry e{};
    e.Subject = subject;
    e.Date.set(date);
    ASSERT_TRUE(bulletins.Add(e));
}

class CompileInMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::ResetProgramState();
        // The program's state says other things: none of it may show.
        state::Config.BbsName = "Global BBS";
        state::CurrentStyle.TitleBarColour = 4;
        state::CurrentStyle.PauseString = "Global pause";
        SetTemplate(state::CurrentStyle, "global template\r");
        AddSubject(store::Table, "From the table", style::DateToDayNumber(2026, 1, 1));

        config_.BbsName = "Inputs BBS";
        config_.TodaysDatePlacement = 1;
        style_.TitleBarColour = 1;
        style_.MaxSubjectLength = 20;
        style_.DatePicture = "DD.MM.YYYY";
        style_.PauseString = "Inputs pause";
        SetTemplate(style_, "[|S]\r");
        AddSubject(bulletins_, "From the inputs", style::DateToDayNumber(2026, 12, 20));
        bulletins_.UpdateNewestDate();
    }
    void TearDown() override { testkit::ResetProgramState(); }

    std::string Run(const style::StyleRecord& style, state::BbsPackage package = state::BbsPackage::None) {
        const news::CompileInputs inputs{config_, style, bulletins_, "/no/such/vestran/home/",
                                         style::DateToDayNumber(2027, 1, 4)};
        std::string ascii;
        news::CompileOptions options;
        options.Outputs = {{news::NewsKind::Ascii, "NEWS.ASC", &ascii}};
        options.Package = package;
        const news::CompileResult result = news::Compile(inputs, options);
        EXPECT_EQ(result.Bulletins, 1);
        EXPECT_EQ(result.Outputs.size(), 1u);
        return ascii;
    }

    state::ConfigRecord config_{};
    style::StyleRecord style_{};
    store::Bulletins bulletins_{"/no/such/vestran/home/"};
};

TEST_F(CompileInMemoryTest, TheRunWritesItsInputsAndNothingOfTheProgramsState) {
    const std::string ascii = Run(style_);
    EXPECT_EQ(ascii.rfind("\f", 0), 0u);
    for (const std::string& wanted : {"Inputs BBS"s, "[From the inputs]\r\n"s, "Today's date is 04.01.2027."s,
                                      "The newest entry is on 20.12.2026"s})
        EXPECT_NE(ascii.find(wanted), std::string::npos) << wanted << "\n" << ascii;
    for (const std::string& unwanted : {"Global"s, "From the table"s, "global template"s})
        EXPECT_EQ(ascii.find(unwanted), std::string::npos) << unwanted << "\n" << ascii;
    EXPECT_EQ(store::Table.Count(), 1);
}

TEST_F(CompileInMemoryTest, ThePausePromptIsWrittenOnlyWhereTheBoardWaitsForTheKey) {
    // Synchronet pauses at its code; a package with none (None, ENiGMA)
    // would show "press a key" and go straight on.
    const std::string waits = Run(style_, state::BbsPackage::Synchronet);
    EXPECT_NE(waits.find("Inputs pause"), std::string::npos) << waits;
    EXPECT_EQ(waits.find("Global pause"), std::string::npos) << waits;
    for (const auto package : {state::BbsPackage::None, state::BbsPackage::Enigma}) {
        const std::string goesOn = Run(style_, package);
        EXPECT_EQ(goesOn.find("Inputs pause"), std::string::npos) << goesOn;
    }
}

TEST_F(CompileInMemoryTest, AnotherStyleForTheSameBulletinsWritesAnotherNews) {
    style::StyleRecord plain = style_;
    plain.TitleBarColour = 0;
    SetTemplate(plain, "<|S>\r");
    const std::string withBar = Run(style_), without = Run(plain);
    EXPECT_NE(withBar.find("VST Bulletin Generator"), std::string::npos);
    EXPECT_EQ(without.find("VST Bulletin Generator"), std::string::npos) << without;
    EXPECT_NE(without.find("<From the inputs>\r\n"), std::string::npos) << without;
}

}  // namespace
