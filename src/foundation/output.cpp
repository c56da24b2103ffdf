#include "foundation/output.hpp"

#include <bit>
#include <cstdio>
#include <cstring>
#include <exception>

#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define LUMPWRIGHT_HAS_ISATTY 1
#endif

namespace lumpwright::foundation {

namespace {

constexpr std::size_t blockSize = std::size_t{1} << 18;

bool standardOutputIsTerminal() {
#ifdef LUMPWRIGHT_HAS_ISATTY
  return isatty(fileno(stdout)) == 1;
#else
  return false;
#endif
}

// A pipe of the default 64 KiB takes each block of the buffer in four
// writes, and its reader wakes for each; one of 1 MiB takes it in one. Where
// the pipe cannot grow (a limit below that), it stays as it is.
void enlargePipe() {
#if defined(F_SETPIPE_SZ)
  struct stat status {};
  if (fstat(fileno(stdout), &status) == 0 && S_ISFIFO(status.st_mode)) {
    static_cast<void>(fcntl(fileno(stdout), F_SETPIPE_SZ, 1 << 20));
  }
#endif
}

}  // namespace

Output* const Output::instance = new Output();

Output::Output(Sink sink) : capacity_(blockSize), buffer_(new char[blockSize]), sink_(std::move(sink)) {}

Output::Output() : capacity_(blockSize), buffer_(new char[blockSize]), lineByLine_(standardOutputIsTerminal()) {
  // This writer does all the buffering; the C stream passes blocks straight on.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  enlargePipe();
}

void Output::flush() {
  searched_ = 0;
  if (used_ == 0 && !failed_) return;
  const std::size_t size = used_;
  used_ = 0;
  writeOut(buffer_.get(), size);
}

void Output::captureInto(std::string* target) {
  if (target == nullptr) return redirect(nullptr);
  redirect([target](std::string_view block) { target->append(block); });
}

void Output::redirect(Sink sink, bool lineByLine) {
  flush();
  sink_ = std::move(sink);
  lineByLine_ = sink_ ? lineByLine : standardOutputIsTerminal();
}

void Output::makeRoom(std::size_t size) {
  flush();
  if (size > capacity_) {
    // A reservation larger than the block: grow to fit rather than refuse it.
    buffer_.reset(new char[size]);
    capacity_ = size;
  }
}

void Output::writeThrough(std::string_view text) {
  flush();
  writeOut(text.data(), text.size());
}

void Output::flushIfLineEnded() {
  if (used_ <= searched_) return;
  searchedInAll_ += used_ - searched_;
  if (std::memchr(buffer_.get() + searched_, '\n', used_ - searched_) != nullptr) return flush();
  searched_ = used_;
}

void Output::writeOut(const char* data, std::size_t size) {
  if (sink_) {
    sink_(std::string_view(data, size));
    return;
  }
  if (!failed_ && (std::fwrite(data, 1, size, stdout) != size || std::ferror(stdout) != 0)) failed_ = true;
  // While another error unwinds the stack (a line writer handing on its line
  // as it ends), the failure waits for main's own flush.
  if (failed_ && std::uncaught_exceptions() == 0) throw WriteFailed();
}

}  // namespace lumpwright::foundation
