// SPDX-License-Identifier: MIT
#include "platform/pc/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// getopt_long says what is wrong on stderr itself, in the words every GNU
// tool uses (and in the user's language). Those words are wanted, but not
// there and then: the caller decides where they go, so they are caught in
// memory for the one call.
class CaughtStderr {
  public:
    CaughtStderr() : saved_(stderr), caught_(open_memstream(&text_, &size_)) {
        if (caught_ != nullptr) stderr = caught_;
    }
    ~CaughtStderr() {
        Release();
        std::free(text_);
    }
    std::string Text() {
        Release();
        return text_ != nullptr ? std::string(text_, size_) : std::string();
    }

  private:
    void Release() {
        if (caught_ == nullptr) return;
        stderr = saved_;
        std::fclose(caught_);
        caught_ = nullptr;
    }
    FILE* saved_;
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* caught_;
};

// "prog: invalid option -- 'x'\n" -> "invalid option -- 'x'".
std::string WithoutProgramName(std::string text, const std::string& program) {
    if (text.rfind(program + ": ", 0) == 0) text.erase(0, program.size() + 2);
    const auto end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

ParsedCommandLine ParseOptions(const std::vector<std::string>& args, const std::vector<OptionEntry>& table) {
    // getopt_long reorders the array it is given: it gets copies.
    static const std::string program = "program";
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // '-' first: operands come back in their place, as option 1, so they keep
    // their order among the options; ':' is not used, so a missing value is
    // told apart from an unknown option in getopt's own words.
    std::string shorts = "-";
    // Each long option returns a value of its own: getopt takes a prefix of
    // two options that return the same value as naming the first of them.
    constexpr int FirstLong = 256;
    std::vector<option> longs;
    for (const OptionEntry& entry : table) {
        if (entry.Short != 0) {
            shorts += entry.Short;
            if (entry.TakesValue) shorts += ':';
        }
        longs.push_back({entry.Long, entry.TakesValue ? required_argument : no_argument, nullptr,
                         FirstLong + static_cast<int>(longs.size())});
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    ParsedCommandLine result;
    CaughtStderr caught;
    optind = 0;  // a fresh scan (glibc), whatever an earlier call left
    opterr = 1;
    const int argc = static_cast<int>(words.size());
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?' || c == ':') {
            result.Problem = WithoutProgramName(caught.Text(), program);
            if (result.Problem.empty()) result.Problem = "invalid command line";
            break;
        }
        if (c == 1) {
            result.Operands.emplace_back(optarg);
            continue;
        }
        const OptionEntry* given = nullptr;
        if (c >= FirstLong) {
            given = &table[static_cast<std::size_t>(c - FirstLong)];
        } else {
            for (const OptionEntry& entry : table)
                if (entry.Short == c) given = &entry;
        }
        if (given == nullptr) continue;
        result.Options.push_back({given->Id, given->TakesValue && optarg != nullptr ? optarg : ""});
    }
    // What follows "--" is operands, whatever they look like.
    for (int i = optind; i < argc; ++i) result.Operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    optind = 0;
    return result;
}

}  // namespace platform
