// Pieces handed to an output in one call come out in order, byte for byte,
// after what it held and before what follows, however many there are (more
// than one call to the system takes) and whatever their sizes, empty ones
// among them; to a named file and to a FIFO alike.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_file.h"
#include "support/process_runner.h"

namespace coax::testing {
namespace {

struct Written {
  std::vector<std::string> pieces;
  std::string whole;
};

// Three thousand pieces of 0 to 5000 bytes, each of its own letter.
Written somePieces() {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> size(0, 5000);
  Written written{{}, "held first\n"};
  for (int k = 0; k < 3000; ++k) {
    const std::size_t n = k % 10 == 0 ? 0 : size(random);
    written.pieces.emplace_back(n, static_cast<char>('a' + k % 26));
    written.whole += written.pieces.back();
  }
  written.whole += "after\n";
  return written;
}

void writeTo(files::OutputFile& output, const Written& written) {
  output.write("held first\n");
  const std::vector<std::string_view> views(written.pieces.begin(), written.pieces.end());
  output.write(views);
  output.write("after\n");
  files::commitAll({&output});
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutputPieces, ComeOutInOrderToAFile) {
  ScratchDirectory directory;
  const Written written = somePieces();
  const std::string path = (directory.path() / "out.csv").string();
  files::OutputFile output(path);
  writeTo(output, written);
  EXPECT_EQ(contentsOf(path), written.whole);
}

TEST(OutputPieces, ComeOutInOrderToAFifo) {
  ScratchDirectory directory;
  const Written written = somePieces();
  const std::string path = (directory.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return contentsOf(path); });
  {
    files::OutputFile output(path);
    writeTo(output, written);
  }  // closed: the reader sees the end
  EXPECT_EQ(read.get(), written.whole);
}

}  // namespace
}  // namespace coax::testing
