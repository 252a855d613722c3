#include "textio/answer_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "textio/exit_codes.h"

namespace coax {
namespace {

using namespace std::string_literals;

template <typename T>
struct ReadCase {
  std::string input;
  T value;
  std::string rest;  // what the next read starts at
  bool exhausted;
};

template <typename T, typename Reader>
void checkReads(const std::vector<ReadCase<T>>& cases, Reader read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    MemorySource source(c.input);
    const Answer<T> answer = read(source);
    source.peek();  // settles a line end left open at a CR
    EXPECT_EQ(answer.value, c.value);
    EXPECT_EQ(source.rest(), c.rest);
    EXPECT_EQ(answer.inputExhausted, c.exhausted);
  }
}

// Runs a read whose answer must end the run, with its message kept off the
// test's own output.
template <typename Reader>
void expectInvalidNumber(const std::string& input, Reader read) {
  SCOPED_TRACE(testing::PrintToString(input));
  EXPECT_EXIT(
      {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        MemorySource source(input);
        read(source);
        _exit(0);
      },
      testing::ExitedWithCode(exitcode::invalidNumber), "");
}

TEST(ReadIntegerAnswer, AcceptedForms) {
  checkReads<Integer>(
      {
          {"  12  \r\nX", 12, "X", false},
          {"+7\r\n", 7, "", false},
          {"007\r\n", 7, "", false},
          {"-15\r\n", -15, "", false},
          {"$1F\r\n", 31, "", false},
          {"$ff\r\n", 255, "", false},
          {"$FFFFFFFF\r\n", -1, "", false},  // two's complement in 32 bits
          {"-$1\r\n", -1, "", false},
          {"3 4\r\nX", 3, "X", false},          // the rest of the line is discarded
          {"\r\n\r\n5\r\nX", 5, "X", false},    // empty lines do not end the answer
          {" \t\x01\x1f 9\r\n", 9, "", false},  // nor do other control characters
          {"65538\r\n", 2, "", false},          // the low 16 bits, no range error
          {"40000\r\n", -25536, "", false},
          {"-2147483648\r\n", 0, "", false},
          {"2147483647\r\n", -1, "", false},
          {"5\nX", 5, "X", false},  // a lone LF ends a line
          {"5\rX", 5, "X", false},  // so does a lone CR
          {"5\r\n\nX", 5, "\nX", false},
          // The number is at most 32 characters; the 33rd stays in the line.
          {std::string(31, '0') + "12\r\nX", 1, "X", false},
      },
      readIntegerAnswer);
}

TEST(ReadIntegerAnswer, EndOfInputAndEndMark) {
  checkReads<Integer>(
      {
          {"", 0, "", true},
          {"  \r\n ", 0, "", true},
          {"5", 5, "", true},  // the line skip met the end
          {"\x1a"
           "5\r\n",
           0,
           "\x1a"
           "5\r\n",
           true},  // the mark is not consumed
          {"5\x1a\r\n", 5, "\x1a\r\n", true},
          {"5 x\x1a\r\n", 5, "\x1a\r\n", true},
      },
      readIntegerAnswer);
}

TEST(ReadIntegerAnswer, InvalidNumbersEndTheRun) {
  for (const char* input : {"5.0", "12abc", "1,000", "+", "-", "$", "abc", "2147483648",
                            "-2147483649", "$100000000", "$G", "1e5", "\xb5"}) {
    expectInvalidNumber(input + "\r\n"s, readIntegerAnswer);
  }
}

TEST(ReadRealAnswer, AcceptedForms) {
  checkReads<Real>(
      {
          {"1.5e-6\r\n", 1.5e-6L, "", false},
          {"-.5\r\n", -0.5L, "", false},
          {".\r\n", 0.0L, "", false},
          {"5.\r\n", 5.0L, "", false},
          {".5\r\n", 0.5L, "", false},
          {"1e5\r\n", 1e5L, "", false},
          {"2E+03\r\n", 2000.0L, "", false},
          {"1e$10\r\n", 1e16L, "", false},  // a hexadecimal exponent
          {"1E-$A\r\n", 1e-10L, "", false},
          {"0.1\r\n", 0.1L, "", false},
          {"-1000 K\r\nX", -1000.0L, "X", false},
          {"  \r\n 4.34\r\n", 4.34L, "", false},
          {"123456789012345678901234567890\r\n", 123456789012345678901234567890.0L, "", false},
          {"1e4932\r\n", 1e4932L, "", false},
          {"4e-4951\r\n", LDBL_TRUE_MIN, "", false},  // the smallest subnormal
          {"1e-4998\r\n", 0.0L, "", false},           // too small: silently zero
          {"0.000001e-4940\r\n", 1e-4946L, "", false},
          {"", 0.0L, "", true},
          {"\x1a", 0.0L, "\x1a", true},
          {"7", 7.0L, "", true},
      },
      readRealAnswer);
}

TEST(ReadRealAnswer, SignOfZeroIsKept) {
  MemorySource negative("-.\r\n-0\r\n0\r\n");
  EXPECT_TRUE(std::signbit(readRealAnswer(negative).value));
  EXPECT_TRUE(std::signbit(readRealAnswer(negative).value));
  EXPECT_FALSE(std::signbit(readRealAnswer(negative).value));
}

TEST(ReadRealAnswer, FieldIsAtMostSixtyFourCharacters) {
  // 64 characters form the number; the 65th and later are discarded.
  MemorySource source("1" + std::string(63, '0') + "99\r\nX");
  EXPECT_EQ(readRealAnswer(source).value, 1e63L);
  source.peek();
  EXPECT_EQ(source.rest(), "X");
}

TEST(ReadRealAnswer, InvalidNumbersEndTheRun) {
  for (const char* input :
       {"-", "E5", "1e", "1,5", "1.2.3", "1e5x", "1e5000", "1e4999", "1e-4999", "1e4933",
        "1.2e4932", "inf", "nan", "0x1p3", "1e+", "++1", "1e5.0", "$10"}) {
    expectInvalidNumber(input + "\r\n"s, readRealAnswer);
  }
}

TEST(ReadCharAnswer, TakesTheFirstCharacterOfTheLine) {
  checkReads<char>(
      {
          {"Y\r\nX", 'Y', "X", false},
          {"yes\r\nX", 'y', "X", false},
          {" Y\r\nX", ' ', "X", false},
          // An empty line: its own line end is the answer, and the skip
          // then consumes the whole following line.
          {"\r\nlost\r\nX", '\r', "X", false},
          {"\nlost\nX", '\n', "X", false},
          {"\rlost\rX", '\r', "X", false},
          {"\x1a\r\nX", '\x1a', "X", false},  // taken like any other character
          {"Y\x1aZ\r\nX", 'Y', "\x1aZ\r\nX", false},
          {"", '\x1a', "", true},
          {"N", 'N', "", true},
          {"N\r\n", 'N', "", false},
      },
      readCharAnswer);
}

TEST(ReadLineAnswer, KeepsBlanksAndCutsAt255) {
  checkReads<std::string>(
      {
          {"  run 1  \r\nX", "  run 1  ", "X", false},
          {"\r\nX", "", "X", false},
          {"a\nX", "a", "X", false},
          {"a\0b\r\n"s, "a\0b"s, "", false},
          {std::string(300, 'a') + "\r\nX", std::string(255, 'a'), "X", false},
          {"", "", "", true},
          {"abc", "abc", "", true},
          {"abc\x1a"
           "def\r\n",
           "abc",
           "\x1a"
           "def\r\n",
           true},
      },
      [](TextSource& in) { return readLineAnswer(in); });
}

TEST(SkipAnswerLine, LineEndedByCarriageReturnIsCompleteWithoutLookingAhead) {
  // A source that fails the test if it is asked for the byte after the CR.
  class GuardedSource final : public TextSource {
   public:
    bool lookedPastCarriageReturn = false;

   private:
    int peekByte() override {
      if (position_ == 2) lookedPastCarriageReturn = true;
      return position_ < 3 ? "5\r\n"[position_] : endOfInput;
    }
    int nextByte() override {
      const int byte = peekByte();
      ++position_;
      return byte;
    }
    int position_ = 0;
  };
  GuardedSource source;
  EXPECT_EQ(readIntegerAnswer(source).value, 5);
  EXPECT_FALSE(source.lookedPastCarriageReturn);
  EXPECT_EQ(source.peek(), TextSource::endOfInput);  // the LF went with the CR
}

TEST(SkipAnswerLine, StopsAfterTheLineEndOrInFrontOfTheMark) {
  checkReads<bool>(
      {
          {"abc\r\nX", false, "X", false},
          {"\r\r\nX", false, "\r\nX", false},
          {"ab\x1a"
           "c\r\n",
           false,
           "\x1a"
           "c\r\n",
           true},
          {"abc", false, "", true},
      },
      [](TextSource& in) {
        return Answer<bool>{false, skipAnswerLine(in)};
      });
}

}  // namespace
}  // namespace coax
