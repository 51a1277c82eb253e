// SPDX-License-Identifier: MIT
// Command lines read the way every GNU tool reads them (getopt_long): short
// options that cluster ("-qw 5"), long ones by any unique prefix ("--comp"),
// "--name=value" or "--name value", operands anywhere, "--" ends the options.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct OptionEntry {
    const char* Long;  // without its "--"
    char Short;        // 0: none
    bool TakesValue;
    int Id;  // what a parsed option is known by
};

struct ParsedOption {
    int Id;
    std::string Value;  // empty for an option without one
};

struct ParsedCommandLine {
    std::vector<ParsedOption> Options;  // in the order they were given
    std::vector<std::string> Operands;  // in the order they were given
    // getopt's own text of what is wrong ("unrecognized option '--frob'"),
    // without the program name and line end; empty when the line is good.
    std::string Problem;
};

// Reads the arguments after the program name against the table. Nothing is
// printed: a problem is handed back.
ParsedCommandLine ParseOptions(const std::vector<std::string>& args, const std::vector<OptionEntry>& table);

}  // namespace platform
