// What the viewer's process reports when a run ends in an exception: the message and the status.
#include "engine/reporting_errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "controls/controls.h"
#include "engine/animation.h"

namespace tolmarin {
namespace {

// A stream that writes to memory, read back once closed.
class MemoryStream {
 public:
  // Members are initialised in declaration order, so buffer_ and size_ hold their defaults before
  // open_memstream is given their addresses.
  MemoryStream() : file_(open_memstream(&buffer_, &size_)) {}
  // Closing before freeing lets the stream store its final buffer pointer; that buffer then
  // belongs to the caller and goes back with free.
  ~MemoryStream() {
    close();
    std::free(buffer_);
  }
  // A copy would close the same stream and free the same buffer twice.
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* get() const { return file_; }
  std::string close_and_read() {
    close();
    // After the close, buffer_ and size_ describe everything written; with no buffer set the
    // result is an empty string.
    return buffer_ ? std::string(buffer_, size_) : std::string();
  }

 private:
  // Nulling file_ makes the destructor's close after close_and_read do nothing.
  void close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }

  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(RunReportingErrors, EachFailureGivesOneLineAndStatusOneAndSuccessGivesZero) {
  struct Row {
    const char* what;
    std::function<void()> run;
    int status;
    std::string message;
  };
  // Internal errors carry an "internal error:" prefix, other exceptions give their own message
  // after the program name, and a run that returns writes nothing and gives 0.
  const Row rows[] = {
      {"returns", [] {}, 0, ""},
      {"NaN speed product", [] { speed_count(std::numeric_limits<float>::quiet_NaN(), 1); },
       kFailureStatus, "tolmarin: internal error: pointer speed product is not a finite float\n"},
      {"infinite count", [] { delay_steps(std::numeric_limits<double>::infinity()); },
       kFailureStatus, "tolmarin: internal error: delay count is not a finite number\n"},
      {"no display", [] { throw std::runtime_error("cannot open the window: no display"); },
       kFailureStatus, "tolmarin: cannot open the window: no display\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MemoryStream errors;
    ASSERT_NE(errors.get(), nullptr);
    std::string shown;
    // The third argument receives each message line without its newline, which the lambda adds
    // back so both outputs compare to the same text.
    EXPECT_EQ(run_reporting_errors(errors.get(), row.run,
                                   [&shown](const std::string& line) { shown += line + "\n"; }),
              row.status);
    EXPECT_EQ(errors.close_and_read(), row.message);
    EXPECT_EQ(shown, row.message) << "the line shown where there is no console";
  }
}

}  // namespace
}  // namespace tolmarin
