// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/process.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/runerror.h"
#include "platform/pc/video.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/charset_probe.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_type.h"

namespace platform {

namespace {

// What a child program (the external editor, a shell and whatever runs in
// it) may switch on the terminal and leave so when it ends or crashes: the
// character set (G0 as ASCII, shifted in), insert mode, autowrap, the scroll
// region and origin mode, mouse and focus reporting, the keypad's and the
// cursor keys' application modes, bracketed paste. Each goes back by its own
// reset: a soft reset would also undo what the program itself has set.
constexpr std::string_view ChildModesReset =
    "\x1b(B\x0f"
    "\x1b[4l\x1b[?7h\x1b[?6l\x1b[r"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b>\x1b[?1l"
    "\x1b[?2004l";

// What the signal handlers need, kept where they can reach it without
// allocating: the terminal settings to put back and the bytes that undo our
// screen modes.
struct TerminalState {
    termios Saved{};
    char Restore[512] = {};
    std::size_t RestoreLength = 0;
    volatile sig_atomic_t Active = 0;    // raw mode and the alternate screen in force
    volatile sig_atomic_t Released = 0;  // a child program has the terminal
    // Job control. A SIGTSTP the main loop is to carry out; the terminal
    // given back for a stop and not taken again yet; a SIGCONT not yet seen
    // to by the main loop.
    volatile sig_atomic_t StopSignal = 0;
    volatile sig_atomic_t Suspended = 0;
    volatile sig_atomic_t Continued = 0;
    // Every SIGCONT counts: a stop asked for before the last continue is
    // not carried out after it.
    volatile sig_atomic_t Continues = 0;
    // A frame is on its way to the terminal: a stop waits until it is whole.
    volatile sig_atomic_t Writing = 0;
    int WakePipe[2] = {-1, -1};  // the signals wake the wait through here
    bool HandlersInstalled = false;
};

TerminalState Term;

constexpr int InputFd = STDIN_FILENO;
constexpr int OutputFd = STDOUT_FILENO;

// Async-signal-safe: only write(2), tcsetattr(3) and sigprocmask(2). With
// SIGTTOU blocked the writes and tcsetattr go through even when a
// job-control shell has put us in the background.
void RestoreTerminalNow() {
    if (!Term.Active) return;
    Term.Active = 0;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    std::size_t done = 0;
    while (done < Term.RestoreLength) {
        ssize_t n = write(OutputFd, Term.Restore + done, Term.RestoreLength - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    tcsetattr(InputFd, TCSANOW, &Term.Saved);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// True unless another process group has the terminal (a job-control shell
// that put us in the background). A terminal that is not our controlling
// one has no say in it.
bool InForeground() {
    pid_t owner = tcgetpgrp(InputFd);
    return owner < 0 || owner == getpgrp();
}

[[noreturn]] void HangUp() {
    RestoreTerminalNow();
    _exit(128 + SIGHUP);
}

// Async-signal-safe.
void Wake() {
    if (Term.WakePipe[1] >= 0) {
        char byte = 'w';
        ssize_t ignored = write(Term.WakePipe[1], &byte, 1);
        (void)ignored;
    }
}

void OnWindowChange(int) {
    int savedErrno = errno;
    Wake();
    errno = savedErrno;
}

// Whether a SIGCONT has come since the count was continuesSeen: handled
// already, or waiting while blocked (a stop blocks it, so that its
// handler cannot run first and hide it).
bool ContinuedSince(sig_atomic_t continuesSeen) {
    if (Term.Continues != continuesSeen) return true;
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGCONT) == 1;
}

// Stops the process here and now, as the signal's default action does, and
// comes back when it is continued; not at all when a continue has come
// since the stop was asked for (continuesSeen: the count of continues then).
// Async-signal-safe, so a handler may call it; inside the handler the
// signal is blocked, hence the unblocking (the handler's return puts the
// mask back).
void StopNow(int sig, sig_atomic_t continuesSeen) {
    struct sigaction dfl {};
    struct sigaction ours {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    if (!ContinuedSince(continuesSeen)) raise(sig);
    sigaction(sig, &ours, nullptr);
}

// Gives the terminal back, as for a child program but without the screen
// (the shell shows its own), and stops for real. Async-signal-safe.
void StopHere(int sig, sig_atomic_t continuesSeen) {
    sigset_t cont, old;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    sigprocmask(SIG_BLOCK, &cont, &old);
    const bool ours = Term.Active;
    if (ours) {
        RestoreTerminalNow();
        Term.Suspended = 1;
    }
    StopNow(sig, continuesSeen);
    // In a process group that no job-control shell looks after (run by
    // "sh -c", or straight from a terminal emulator), the system drops a
    // stop signal; the one who sent it still wants us stopped. Not while a
    // child program has the terminal: the stop is for it, and nobody
    // would continue us.
    if (sig == SIGTSTP && ours && !ContinuedSince(continuesSeen)) raise(SIGSTOP);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// SIGTSTP (kill -TSTP: raw mode makes none from keys), SIGTTIN and SIGTTOU
// (a read or write from the background).
void OnStopSignal(int sig) {
    const sig_atomic_t continuesSeen = Term.Continues;
    int savedErrno = errno;
    if (sig == SIGTSTP && Term.Active && Term.Writing) {
        // Half a frame and then our restore sequence would leave the
        // terminal in a muddle: the main loop stops once the frame is out.
        Term.StopSignal = sig;
        Wake();
    } else {
        // Anywhere else (waiting for a key, busy with a compile) the stop
        // is now: left for later, it would come after the continue that
        // was meant to end it. A read or write from the background stays
        // stuck until we stop anyway. With a child program on the
        // terminal, or after the end, nothing of ours is on it.
        StopHere(sig, continuesSeen);
    }
    errno = savedErrno;
}

void OnContinue(int) {
    int savedErrno = errno;
    // A stop not carried out yet is overtaken: one stop and one continue
    // must not leave us stopped.
    Term.StopSignal = 0;
    Term.Continues = Term.Continues + 1;
    Term.Continued = 1;
    Wake();
    errno = savedErrno;
}

// Every signal whose default action ends the process and leaves no core:
// SIGHUP (the line dropped), SIGTERM, SIGINT or SIGQUIT sent from outside
// (raw mode makes no signals from keys), and the ones nobody should send
// us but someone may (a stray kill, an alarm, a broken pipe).
void OnEndSignal(int sig) {
    // While a child runs in cooked mode, Ctrl-C and Ctrl-\ reach us too:
    // they are the child's to act on.
    if (Term.Released && (sig == SIGINT || sig == SIGQUIT)) return;
    RestoreTerminalNow();
    _exit(128 + sig);
}

// A crash, and the signals whose default action leaves a core: the
// terminal first, then the default action.
void OnCrash(int sig) {
    RestoreTerminalNow();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Blocked while we are in here; it strikes again with the default
    // action (a core, the right exit status) as soon as we return.
    raise(sig);
}

void RestoreAtExit() { RestoreTerminalNow(); }

void InstallHandlers() {
    if (Term.HandlersInstalled) return;
    Term.HandlersInstalled = true;

    // A crash from a stack overflow needs a stack of its own to run on.
    static char alternateStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alternateStack;
    ss.ss_size = sizeof alternateStack;
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnWindowChange;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);

    sa.sa_handler = OnContinue;
    sigaction(SIGCONT, &sa, nullptr);

    // One stop at a time. A write or read that SIGTTOU or SIGTTIN stopped
    // is not restarted once we are continued: the terminal may no longer be
    // ours, and what was to be written goes to a redrawn screen anyway.
    sa.sa_handler = OnStopSignal;
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&sa.sa_mask, sig);
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_flags = 0;
    sigaction(SIGTTIN, &sa, nullptr);
    sigaction(SIGTTOU, &sa, nullptr);
    sigemptyset(&sa.sa_mask);

    sa.sa_handler = OnEndSignal;
    sa.sa_flags = 0;
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                    SIGIO, SIGPWR, SIGSTKFLT})
        sigaction(sig, &sa, nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &sa, nullptr);

    sa.sa_handler = OnCrash;
    sa.sa_flags = SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU})
        sigaction(sig, &sa, nullptr);

    process::TreatFileSizeLimitAsWriteError();

    std::atexit(RestoreAtExit);
}

unsigned long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long>(ts.tv_sec) * 1000UL + static_cast<unsigned long>(ts.tv_nsec / 1000000);
}

void WriteAll(std::string_view bytes) {
    struct WritingNow {
        WritingNow() { Term.Writing = 1; }
        ~WritingNow() { Term.Writing = 0; }
    } writing;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(OutputFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            // Stopped midway and the terminal given back: the rest of the
            // frame is not for the shell's screen.
            if (!Term.Active) return;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{OutputFd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            HangUp();  // the terminal is gone
        }
    }
}

void PushKeys(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0' && i + 1 < keys.size()) {
            keyboard::PushExtended(static_cast<std::uint8_t>(keys[++i]));
        } else {
            keyboard::PushKey(static_cast<std::uint8_t>(keys[i]));
        }
    }
}

bool RawMode() {
    termios raw = Term.Saved;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    // No output processing: the renderer's LF is a pure line feed.
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // From the background this stops us (SIGTTOU) until we are brought back.
    int rc;
    do rc = tcsetattr(InputFd, TCSANOW, &raw);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

class TerminalFrontEnd : public FrontEnd {
  public:
    TerminalFrontEnd(bool utf8, const TerminalCapabilities& caps, unsigned escDelayMs) {
        renderer_.Utf8 = utf8;
        renderer_.Caps = caps;
        decoder_.Utf8 = utf8;
        decoder_.EscDelayMs = escDelayMs;
    }

    ~TerminalFrontEnd() override { RestoreTerminalNow(); }

    bool Enter() {
        if (!RawMode()) return false;
        Term.Active = 1;
        WriteAll(renderer_.Caps.EnterAlternateScreen);
        // Back from a child program or a stop, the terminal is as they left it.
        WriteAll(ChildModesReset);
        DrainWakePipe();
        ForgetTerminal(renderer_);
        UpdateSize();
        return true;
    }

    void WaitForKey() override {
        // After Shutdown nobody is there to type: as with no terminal at all.
        if (!Term.Active && !Term.Suspended) RunError(162);
        Render();
        PassTime(0, true);
        // Keys typed before a stop wait until the user sees the screen again.
        while (!leaving_ && (Term.Suspended || keyboard::QueueEmpty()))
            WaitForInput(MsUntilKeyTimeout(decoder_, NowMs()));
        // Asked for at the notice, and carried out only here, where the
        // program waits for a key with no file half written.
        if (leaving_) {
            keyboard::Clear();
            throw LeftAtNotice{};
        }
    }

    // A locale that names no character set: the terminal is asked, and
    // what it says is taken; no answer leaves the locale's choice.
    void ProbeCharset() {
        std::string typed;
        if (const std::optional<bool> utf8 = ProbeUtf8(InputFd, OutputFd, ProbeTimeoutMs, typed)) {
            renderer_.Utf8 = *utf8;
            decoder_.Utf8 = *utf8;
        } else {
            // An answer that comes after all (a slow line) must not be
            // taken for a key, and still says what the terminal shows.
            decoder_.ReportUntilMs = NowMs() + LateAnswerMs;
        }
        ForgetTerminal(renderer_);
        if (!typed.empty()) TakeKeys(FeedKeyDecoder(decoder_, typed, NowMs()));
    }

    // A window smaller than the screen at the start: an xterm-like emulator
    // may take the request to grow to it (one that ignores it loses
    // nothing). Never narrower or lower than it is.
    void AskForTheScreensSize() {
        if (ScreenShown() || !renderer_.Caps.XtermLike || !Term.Active) return;
        const int rows = renderer_.TerminalRows > ScreenRows ? renderer_.TerminalRows : ScreenRows;
        const int columns =
            renderer_.TerminalColumns > ScreenColumns ? renderer_.TerminalColumns : ScreenColumns;
        WriteAll(ResizeRequest(columns, rows));
        askedForSize_ = true;
    }

    // Before the program opens any file: a window too small for the screen
    // is given a moment to take the resize request, then shows the notice
    // until it is large enough. False when the user left there (Esc or
    // Ctrl-C), with nothing on disk touched.
    bool WaitUntilTheScreenFits() {
        if (askedForSize_) {
            const unsigned long deadline = NowMs() + ResizeWaitMs;
            for (unsigned long now = NowMs(); !ScreenShown() && !leaving_ && now < deadline; now = NowMs())
                WaitForInput(static_cast<int>(deadline - now));
        }
        if (!ScreenShown() && !leaving_) Render();
        while (!ScreenShown() && !leaving_) WaitForInput(MsUntilKeyTimeout(decoder_, NowMs()));
        return !leaving_;
    }

    void PollKeys() override {
        // A program busy with a long job looks for keys now and then: let
        // the user see its progress.
        if (NowMs() - lastRenderMs_ >= 100) Render();
        WaitForInput(0);
    }

    void Wait(unsigned milliseconds) override {
        Render();
        PassTime(milliseconds, false);
    }

    void Tone(unsigned hertz) override {
        if (hertz != 0 && hertz != tone_ && Term.Active) WriteAll("\a");
        tone_ = hertz;
    }

    void Bell() override {
        if (Term.Active) WriteAll("\a");
    }

    DosDate Today() override { return HostToday(); }

    void ReleaseTerminal() override {
        if (!Term.Active) return;
        // The child takes over the screen as it is, as under DOS: what the
        // program left on it (the "Type EXIT" line) stays above the prompt.
        std::string text = ScreenForShell(VideoMemory, Bios, renderer_.Utf8, renderer_.Caps.Colours);
        RestoreTerminalNow();
        Term.Released = 1;
        WriteAll(text);
    }

    void ReleaseTerminalBare() override {
        if (!Term.Active) return;
        RestoreTerminalNow();
        Term.Released = 1;
    }

    bool Utf8() const override { return renderer_.Utf8; }

    void ReclaimTerminal() override {
        if (Term.Active || shutDown_) return;
        Term.Released = 0;
        // A stop while the child ran has been seen to: this redraws anyway.
        Term.Continued = 0;
        if (!Enter()) HangUp();
    }

    void Shutdown() override {
        if (shutDown_) return;
        shutDown_ = true;
        Term.Released = 0;
        Term.Suspended = 0;
        if (!Term.Active) return;
        if (leaving_) {
            // Nothing of a screen the window could not show: only why it ended.
            RestoreTerminalNow();
            WriteAll(SmallTerminalEnd(renderer_.TerminalColumns, renderer_.TerminalRows) + "\r\n");
            return;
        }
        std::string text = ScreenForShell(VideoMemory, Bios, renderer_.Utf8, renderer_.Caps.Colours);
        RestoreTerminalNow();
        WriteAll(text);
    }

    void ShowScreen() { Render(); }

  private:
    void Render() {
        if (!Term.Active) return;
        RenderFrame(renderer_, VideoMemory, Bios, [](std::string_view bytes) { WriteAll(bytes); });
        lastRenderMs_ = NowMs();
        ServiceJobControl();  // a stop that waited for the frame
    }

    void UpdateSize() {
        winsize ws{};
        if (ioctl(OutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
            SetTerminalSize(renderer_, ws.ws_col, ws.ws_row);
        // Keys typed for a screen that is no longer shown would act unseen.
        if (!ScreenShown()) keyboard::Clear();
    }

    // False while the terminal is too small for the screen and shows the
    // notice instead: no key is taken then, as nobody sees what it would do.
    bool ScreenShown() const {
        return renderer_.TerminalColumns >= ScreenColumns && renderer_.TerminalRows >= ScreenRows;
    }

    void TakeKeys(const std::string& keys) {
        if (ScreenShown()) {
            PushKeys(keys);
        } else {
            KeysAtNotice(keys);
        }
    }

    // The keys typed while the notice shows act not, but Esc and Ctrl-C
    // end the program, as the notice says.
    void KeysAtNotice(const std::string& keys) {
        if (LeavesAtNotice(keys)) leaving_ = true;
    }

    void DrainWakePipe() {
        char buf[64];
        while (read(Term.WakePipe[0], buf, sizeof buf) > 0) {}
    }

    // Lets the time pass (or, with forKey, just takes what is there now)
    // while keys typed meanwhile go into the queue.
    void PassTime(unsigned milliseconds, bool forKey) {
        unsigned long deadline = NowMs() + milliseconds;
        WaitForInput(0);
        if (forKey) return;
        for (unsigned long now = NowMs(); now < deadline; now = NowMs()) {
            int timeout = static_cast<int>(deadline - now);
            int keyTimeout = MsUntilKeyTimeout(decoder_, now);
            if (keyTimeout >= 0 && keyTimeout < timeout) timeout = keyTimeout;
            WaitForInput(timeout);
        }
    }

    // One wait of at most timeoutMs (-1: until something happens) for input
    // or a resize.
    void WaitForInput(int timeoutMs) {
        ServiceJobControl();
        if (Term.Suspended) {
            // Stopped and continued in the background: the terminal is the
            // shell's until "fg" continues us again. Now and then look
            // whether it has become ours without a SIGCONT.
            pollfd wake{Term.WakePipe[0], POLLIN, 0};
            poll(&wake, 1, timeoutMs < 0 || timeoutMs > 500 ? 500 : timeoutMs);
            DrainWakePipe();
            if (InForeground()) Term.Continued = 1;
            ServiceJobControl();
            return;
        }
        if (!Term.Active) {
            // No terminal to read from (shut down): time just passes.
            if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
            return;
        }
        pollfd fds[2] = {{InputFd, POLLIN, 0}, {Term.WakePipe[0], POLLIN, 0}};
        int n = poll(fds, 2, timeoutMs);
        if (n > 0 && (fds[1].revents & POLLIN)) {
            DrainWakePipe();
            ServiceJobControl();
            UpdateSize();
            Render();
        }
        if (Term.Active && n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadInput();
        TakeKeys(PollKeyDecoder(decoder_, NowMs()));
        TakeLateCharsetAnswer();
    }

    // What the job-control signals asked for, done here rather than in the
    // handlers. Loops, as a signal may come while one is seen to.
    void ServiceJobControl() {
        while (!shutDown_ && !Term.Released && (Term.StopSignal || Term.Continued)) {
            const sig_atomic_t continuesSeen = Term.Continues;
            if (int sig = Term.StopSignal) {
                Term.StopSignal = 0;
                StopHere(sig, continuesSeen);
            }
            if (Term.Continued) {
                Term.Continued = 0;
                Resume();
            }
        }
    }

    // Continued: in the foreground the terminal is ours again and every
    // cell is redrawn, whatever the shell left on it. In the background it
    // stays the shell's; a SIGSTOP may have left our modes on it, so those
    // go.
    void Resume() {
        if (!InForeground()) {
            if (Term.Active) {
                RestoreTerminalNow();
                Term.Suspended = 1;
            }
            return;
        }
        if (!Enter()) HangUp();  // as after a child program: the terminal is gone
        // Put in the background again while taking it (SIGTTOU): the
        // terminal went back at once, and the next SIGCONT tries again.
        if (!Term.Active) return;
        Term.Suspended = 0;
        Render();
    }

    // The probe's answer, come after the probe gave up: the screen goes
    // again in the character set the terminal shows.
    void TakeLateCharsetAnswer() {
        if (!decoder_.Report) return;
        const std::optional<bool> utf8 = Utf8FromProbeColumn(*decoder_.Report);
        decoder_.Report.reset();
        if (!utf8 || *utf8 == renderer_.Utf8) return;
        renderer_.Utf8 = *utf8;
        decoder_.Utf8 = *utf8;
        // Code page 437 bytes sent to a UTF-8 terminal may have left it
        // halfway through a character, which would swallow the first one
        // of the new screen: continuation bytes end it, at the top left,
        // where the redraw's clearing erases whatever they show.
        if (*utf8) WriteAll("\x1b[H\x80\x80\x80");
        ForgetTerminal(renderer_);
        Render();
    }

    void ReadInput() {
        char buf[4096];
        ssize_t n = read(InputFd, buf, sizeof buf);
        if (n > 0) {
            // The size as it is now, the resize signal may still be on its
            // way: keys typed while the notice showed are dropped, even when
            // the screen is back, until it has been redrawn.
            const bool shown = ScreenShown();
            UpdateSize();
            const std::string keys =
                FeedKeyDecoder(decoder_, std::string_view(buf, static_cast<std::size_t>(n)), NowMs());
            if (shown) {
                TakeKeys(keys);
            } else {
                KeysAtNotice(keys);
            }
            TakeLateCharsetAnswer();
            if (!shown && ScreenShown()) Render();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            HangUp();  // raw mode only reads nothing when the line is gone
        }
    }

    Renderer renderer_;
    KeyDecoder decoder_;
    unsigned tone_ = 0;
    unsigned long lastRenderMs_ = 0;
    bool shutDown_ = false;
    bool leaving_ = false;       // Esc or Ctrl-C at the notice
    bool askedForSize_ = false;  // the resize request went out
    // A terminal answers at once, a remote one within a round trip.
    static constexpr int ProbeTimeoutMs = 300;
    static constexpr unsigned long LateAnswerMs = 3000;
    // An emulator that takes the resize request does so at once; the
    // notice would only flash up before the full screen.
    static constexpr unsigned long ResizeWaitMs = 250;
};

// What undoes the screen modes: only sequences the terminal has. Without an
// alternate screen the program's screen is cleared, so that what is left for
// the shell starts at the top.
void BuildRestoreSequence(const TerminalCapabilities& caps) {
    std::string s = "\x1b[0m";
    // Still on our screen: the scroll region's reset moves the cursor there.
    s += ChildModesReset;
    s += caps.ResetCursorShape;
    s += caps.ShowCursor;
    s += caps.LeaveAlternateScreen.empty() ? std::string("\x1b[H\x1b[2J") : caps.LeaveAlternateScreen;
    if (s.size() > sizeof Term.Restore)  // a freak entry
        s = "\x1b[0m" + std::string(ChildModesReset) + "\x1b[?25h\x1b[?1049l";
    std::memcpy(Term.Restore, s.data(), s.size());
    Term.RestoreLength = s.size();
}

TerminalCapabilities CapabilitiesOfThisTerminal() {
    const char* term = std::getenv("TERM");
    TerminalCapabilities caps = ReadTerminalCapabilities(term);
    // tmux erases in colour whatever TERM says (screen's entry has no bce);
    // GNU screen (STY set) does not, unless told to, whatever TERM says.
    const bool insideTmux = std::getenv("TMUX") != nullptr;
    if (!caps.Known || insideTmux) caps.EraseInColour = ErasesInColour(term, insideTmux);
    if (std::getenv("STY") != nullptr && !insideTmux) caps.EraseInColour = false;
    return caps;
}

}  // namespace

std::unique_ptr<FrontEnd> StartTerminalFrontEnd() {
    if (!isatty(InputFd) || !isatty(OutputFd)) return nullptr;
    if (Term.Active) return nullptr;  // one terminal front end at a time
    if (tcgetattr(InputFd, &Term.Saved) != 0) return nullptr;

    const TerminalCapabilities caps = CapabilitiesOfThisTerminal();
    const CharsetSources charset = TerminalCharsetSources();
    const bool askCharset = CharsetUndecided(charset);
    BuildRestoreSequence(caps);
    if (Term.WakePipe[0] < 0 && pipe2(Term.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;
    InstallHandlers();

    auto frontEnd = std::make_unique<TerminalFrontEnd>(ChooseCharset(charset) == Charset::Utf8, caps,
                                                       EscDelayFromEnv(std::getenv("ESCDELAY")));
    if (!frontEnd->Enter()) return nullptr;
    if (askCharset) frontEnd->ProbeCharset();
    frontEnd->AskForTheScreensSize();
    if (!frontEnd->WaitUntilTheScreenFits()) {
        frontEnd->Shutdown();  // says why it ended
        throw LeftAtNotice{};
    }
    frontEnd->ShowScreen();  // the cursor as the BIOS has it from the start
    return frontEnd;
}

}  // namespace platform
