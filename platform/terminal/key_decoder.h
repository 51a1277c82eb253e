// SPDX-License-Identifier: MIT
// Terminal input bytes to PC keys. The key sequences that xterm, VTE, the
// Linux console, rxvt, tmux/screen and BBS terminals (SyncTERM) send are one
// table, {introducer, number, final byte -> key} (key_decoder.cpp); the
// parser around it takes sequences apart and drops whole what no key sends
// (terminal replies and strings, broken or overlong sequences). The decoder
// keeps no clock of its own: it is fed the bytes and the time, so it can be
// driven by a test without a terminal or sleeps.
//
// What it hands back is PC key bytes as the BIOS queue holds them: a plain
// key is its character code, an extended key is 00h followed by its scan
// code (platform/keyboard.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A lone ESC waits this long for the rest of a sequence before it counts as
// the Esc key; ESCDELAY (in ms) overrides it, as terminal programs allow.
constexpr unsigned DefaultEscDelayMs = 25;
// While a cursor position report is awaited, an ESC that may start it waits
// this long for its next byte: over a slow line the report comes in pieces
// further apart than the ESC delay, and its ESC must not be the Esc key.
constexpr unsigned ReportWaitMs = 500;

struct KeyDecoder {
    // UTF-8 input becomes CP437 bytes; characters outside the code page and
    // bytes that are not UTF-8 (line noise, a lone C1 control) are dropped.
    // Otherwise (a raw CP437 terminal) bytes 80h-FFh are characters as they are.
    bool Utf8 = true;
    unsigned EscDelayMs = DefaultEscDelayMs;

    // Decoder state: the bytes of a sequence not yet complete and when the
    // last of them came.
    std::string Pending;
    unsigned long LastByteMs = 0;
    bool SkippingOverlong = false;  // swallowing the rest of a too-long sequence
    bool AfterCr = false;           // an LF or NUL right after CR is part of that Enter
    // Inside an OSC, DCS, SOS, PM or APC string: everything up to its
    // terminator is swallowed (only its last byte or two wait in Pending).
    bool InString = false;

    // Set by the caller (0: none): bytes that arrive up to this time may be
    // the answer to a cursor position request (ESC [ row ; column R). The
    // first one is no key: its column goes into Report, and the watch ends.
    // An ESC that could start it is held (ReportWaitMs) until the bytes
    // after it tell, then taken as the answer or released as the keys it was.
    unsigned long ReportUntilMs = 0;
    std::optional<int> Report;
};

// Takes bytes that arrived at nowMs; returns the keys they complete.
std::string FeedKeyDecoder(KeyDecoder& decoder, std::string_view bytes, unsigned long nowMs);
// Returns what the quiet time since the last byte completes (a lone ESC, ESC
// plus a byte that could have started a sequence). PollKeyDecoder may be
// called at any time; it hands back nothing before the ESC delay has passed.
std::string PollKeyDecoder(KeyDecoder& decoder, unsigned long nowMs);
// Milliseconds until PollKeyDecoder may have something to hand back; -1 when
// nothing is pending.
int MsUntilKeyTimeout(const KeyDecoder& decoder, unsigned long nowMs);

// The ESC delay from the ESCDELAY variable's text (null: not set).
unsigned EscDelayFromEnv(const char* value);

}  // namespace platform
