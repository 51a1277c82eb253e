// SPDX-License-Identifier: MIT
// The programs' standard output and error as a Linux tool keeps them: no
// file the program opens may take their place, and a write to them that
// fails is known, with its reason.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace platform::output {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a
// program started with ">&-"), before anything else is opened: else the
// first file opened (the lock file, a news file's side file) would become
// standard output or error, and the log would be written into it.
void OpenClosedStandardDescriptors();

// A stream over a descriptor: each write goes out at once, nothing waits in
// a buffer; the first write that fails is remembered, and the stream goes
// bad as any failed stream does.
class DescriptorBuffer : public std::streambuf {
  public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    int Error() const { return error_; }  // errno of the first failed write, 0 none

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

  private:
    int fd_;
    int error_ = 0;
};

class DescriptorStream : public std::ostream {
  public:
    explicit DescriptorStream(int fd) : std::ostream(&buffer_), buffer_(fd) {}
    int Error() const { return buffer_.Error(); }

  private:
    DescriptorBuffer buffer_;
};

DescriptorStream& Out();  // standard output
DescriptorStream& Err();  // standard error

// The system's words for an errno ("No space left on device").
std::string ErrorText(int error);

// What a full-screen program says before it ends on a terminal that cannot
// move the cursor (TERM=dumb): every line starts with the program's name.
std::string NoFullScreenText(const std::string& program, const char* term);

}  // namespace platform::output
