// SPDX-License-Identifier: MIT
#include "vestran/state/bbs_codes.h"

namespace state {

namespace {

using namespace std::string_view_literals;

// By package number. The classic row is the bytes every news file held
// before there was a choice; a wait of about a second is two half-second
// waits on Synchronet and Mystic, and one of 0.8 s on Renegade. Mystic's
// "|PA" leaves a prompt of its own under the style's: "|PB" drops the keys
// typed before (during a countdown) and "|PN" waits without a word.
// ENiGMA's "%DT" is drawn where the code stood once the whole file is shown,
// which in news that scrolls is somewhere else: the date is written out.
constexpr BbsCodes Packages[BbsPackageCount] = {
    {BbsPackage::Classic, "Classic", "\x02", "\x03", "\x0BJ", "\x17", "\x01", "%PA"},
    {BbsPackage::Synchronet, "Synchronet", "@QOFF@", "@QON@", "@DATE@", "\x01;\x01;", "\x01P", "@PAUSE@"},
    {BbsPackage::Mystic, "Mystic", "|AO", "", "|DA", "|DE|DE", "|PB|PN", "|PA"},
    {BbsPackage::Enigma, "ENiGMA\xAB", "", "", "", "", "", ""},
    {BbsPackage::Wwiv, "WWIV", "", "", "|@/", "|{sleep 1000}", "|@!", "", "|{#}"},
    {BbsPackage::Renegade, "Renegade", "%AO", "", "%DA", "%DE", "%PA", ""},
    {BbsPackage::None, "None", "", "", "", "", "", ""},
};

}  // namespace

const BbsCodes& CodesOf(BbsPackage package) {
    const auto n = static_cast<std::uint8_t>(package);
    return Packages[n < BbsPackageCount ? n : 0];
}

BbsPackage PackageNumbered(std::uint8_t number) {
    return number < BbsPackageCount ? static_cast<BbsPackage>(number) : BbsPackage::Classic;
}

BbsPackage ConfiguredPackage(const ConfigRecord& cfg) { return PackageNumbered(cfg.BbsSoftware); }

BbsPackage NextPackage(BbsPackage package) {
    const int n = static_cast<int>(PackageNumbered(static_cast<std::uint8_t>(package)));
    return static_cast<BbsPackage>((n + 1) % BbsPackageCount);
}

bool IsPackagePauseCode(BbsPackage package, std::string_view pauseCode) {
    const BbsCodes& codes = CodesOf(package);
    return pauseCode.empty() || pauseCode == codes.Pause ||
           (!codes.OtherPause.empty() && pauseCode == codes.OtherPause);
}

NewsFileNames DefaultNewsFiles(BbsPackage package) {
    switch (PackageNumbered(static_cast<std::uint8_t>(package))) {
        case BbsPackage::Mystic: return {"news.ans", "news.asc", "news.avt"};
        case BbsPackage::Wwiv: return {"news.ans", "news.msg", "news.avt"};
        default: return {"NEWS.ANS", "NEWS.ASC", "NEWS.AVT"};
    }
}

bool LooksUpNamesExactly(BbsPackage package) {
    return package == BbsPackage::Mystic || package == BbsPackage::Wwiv;
}

void ChangePackage(ConfigRecord& cfg, BbsPackage to) {
    const BbsPackage from = ConfiguredPackage(cfg);
    if (IsPackagePauseCode(from, cfg.PauseCode.str())) cfg.PauseCode = CodesOf(to).Pause;
    const NewsFileNames old = DefaultNewsFiles(from), next = DefaultNewsFiles(to);
    // A file left out is no name the sysop chose: it stays left out, and the
    // others follow (the AVATAR file is one that Mystic and WWIV never pick).
    const auto unchanged = [](const std::string& name, std::string_view given) {
        return name.empty() || name == given;
    };
    if (unchanged(cfg.AnsiFileName.str(), old.Ansi) && unchanged(cfg.AsciiFileName.str(), old.Ascii) &&
        unchanged(cfg.AvatarFileName.str(), old.Avatar)) {
        if (!cfg.AnsiFileName.str().empty()) cfg.AnsiFileName = next.Ansi;
        if (!cfg.AsciiFileName.str().empty()) cfg.AsciiFileName = next.Ascii;
        if (!cfg.AvatarFileName.str().empty()) cfg.AvatarFileName = next.Avatar;
    }
    cfg.BbsSoftware = static_cast<std::uint8_t>(to);
}

}  // namespace state
