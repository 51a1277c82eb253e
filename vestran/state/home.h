// SPDX-License-Identifier: MIT
// The home directory: which directory it is for a run, and its files:
// vestran keeps everything it owns in HomeDirectory, under these names.
// Their paths, which of them no other file may replace, and the sweep of
// what a killed run left beside them are here and nowhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace state {

struct ConfigRecord;

// ---- which directory is home ----

// The directory named with --home, as typed; empty when none was.
extern std::string HomeDirectoryOption;

// Where the program's files are opened: a directory as it is on disk,
// ending in "/", or empty (the current directory). Upper-cased, as DOS gave
// it, it would find a twin folder whose name differs only in case. Set once
// a run, by SetUpHomeDirectory.
extern std::string HomeDirectory;

// HomeDirectory for a program path: its directory (cut after the last "\"
// or "/") resolved to the real path on disk, or as given when that
// directory does not exist; empty for a bare name.
std::string HomeDirectoryFor(const std::string& programPath);

// True for a directory that holds the programs of a whole system: /bin,
// /usr/bin, /usr/local/bin, /usr/games and their kind, or the bin/ of a
// prefix vestran was installed under (its documents in share/doc/vestran
// beside it). Files kept there would be no package's, written by whoever
// happened to run the program.
bool IsSystemDirectory(const std::string& directory);

// Where a program in a system directory keeps its files: $VESTRAN_HOME
// when set, else $XDG_DATA_HOME/vestran, else ~/.local/share/vestran; a
// directory as HomeDirectoryFor gives it. Empty when no home of the user
// can be told.
std::string UserHomeDirectory();

// HomeDirectory for this run: --home's directory when one was named (its
// real path, ending in "/"); else, for a program in a system directory,
// UserHomeDirectory; else HomeDirectoryFor the program's own path (empty,
// the current directory, for a bare name of a program elsewhere).
std::string ChosenHomeDirectory();

// Chooses this run's home and sets HomeDirectory: the one place both the
// menu and --compile take it from. The per-user data directory that
// $VESTRAN_HOME does not name is made when it is missing (readable by its
// user alone); made is then true, for the start-up to say where it is.
// Returns 0, or the DOS error of making it (the failure noted for the
// report).
[[nodiscard]] int SetUpHomeDirectory(bool& made);

// ---- its files ----

inline constexpr char ConfigFileName[] = "VESTRAN.CFG";        // the configuration record
inline constexpr char IndexFileName[] = "VESTRAN.IDX";         // the bulletin index
inline constexpr char DataFileName[] = "VESTRAN.DAT";          // the bulletin bodies
inline constexpr char HeaderFileName[] = "VESTRAN.HDR";        // the sysop's ANSI header, optional
inline constexpr char LockFileName[] = "VESTRAN.LCK";          // one vestran at a time (lock.h)
inline constexpr char OldDataFileName[] = "VESTRAN.OLD";       // 1.12 text bulletins, kept after an upgrade
inline constexpr char OldStylesFileName[] = "VESTRAN.STL";     // 1.12 styles, read by the upgrade
inline constexpr char ExchangeFileName[] = "VESTRAN.TMP";      // text handed to an external editor
inline constexpr char PostSettingsFileName[] = "VESTRAN.FTN";  // where and how new bulletins are posted
inline constexpr char PostedFileName[] = "VESTRAN.PST";        // the bulletins posted so far
inline constexpr char WarningsFileName[] = "VESTRAN.WRN";      // text the BBS will still read as its codes

// A file of the home directory.
std::string HomePath(std::string_view name);
std::string ConfigPath();
std::string IndexPath();
std::string DataPath();
std::string LockPath();

// A news, header or export file's name as the configuration holds it or the
// sysop typed it, as a path to open: a name with a root of its own
// ("/bbs/NEWS.ANS", "\RA\NEWS.ANS", "C:\RA\NEWS.ANS", "C:NEWS.ANS") as it
// is; any other ("NEWS.ANS", "news/NEWS.ANS", "..\NEWS.ANS") in the home
// directory, whatever the current directory is. Empty stays empty.
std::string ResolveInHome(const std::string& name);
// The same for a given home directory ("" or ending in "/").
std::string ResolveIn(const std::string& home, const std::string& name);

// True when a file name names one of the program's own files (its
// configuration, bulletins, header, lock, styles, old data or the program
// itself): no news file or exported text may take its place. A file is
// known as itself (device and inode), so a link to one, symbolic or hard,
// by any name and from anywhere, is that file too.
bool IsOwnFile(const std::string& name);

// The program's own files, each looked up once, for names checked in a row
// (a compile run checks each of its news files).
class OwnFiles {
  public:
    // Those of HomeDirectory and its configuration.
    OwnFiles();
    // Those of a home directory ("" or ending in "/") and its configuration.
    OwnFiles(const std::string& home, const ConfigRecord& config);
    bool Contains(const std::string& name) const;

  private:
    std::vector<platform::dos::FileIdentity> files_;
    // Those not there: only a name that is not there either can be one.
    std::vector<std::string> absent_;
    platform::dos::FileIdentity home_;
};

// A killed run can leave the side file of a whole-file replacement behind
// (".VESTRAN.IDX.new"); the next write would replace it anyway, but it
// should not linger. The home's own files and styles, swept before anything
// is read; and the news files the configuration names, once it is read.
void RemoveLeftoversOfHome();
void RemoveLeftoversOfNewsFiles(const ConfigRecord& config);

}  // namespace state
