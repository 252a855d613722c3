#include "plot/plot_fixture.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace coax::testing {

std::string resultFileBytes(resultfile::Table table, const std::vector<FixturePoint>& points) {
  const auto column = static_cast<std::size_t>(table);
  std::string bytes = resultfile::headerLine(table);
  for (const FixturePoint& point : points)
    bytes += resultfile::dataLine(point.radius, point.stress[column]);
  return bytes;
}

std::vector<FixturePoint> smallRun() {
  return {
      {0.0L, {500.0L, 500.0L, -700.0L}},    {7.5L, {500.0L, 500.0L, -700.0L}},
      {15.0L, {500.0L, 500.0L, -700.0L}},   {15.0L, {500.0L, -640.5L, 30.25L}},
      {45.0L, {120.125L, -260.0L, 30.25L}}, {75.0L, {0.0L, -140.0L, 30.25L}},
  };
}

void writeResultFiles(const ScratchDirectory& directory, const std::string& prefix,
                      const std::vector<FixturePoint>& points) {
  for (resultfile::Table table : resultfile::tables) {
    directory.writeFile(prefix + std::string(resultfile::extension(table)),
                        resultFileBytes(table, points));
  }
}

RunResult runPlot(const ScratchDirectory& directory, const std::vector<std::string>& arguments,
                  RunOptions options) {
  options.executable = COAXPLOT_EXECUTABLE;
  options.arguments = arguments;
  options.captureStderr = true;
  return runProgram(directory, options);
}

std::string defaultRunAnswers(const std::string& prefix) {
  return "10\r\nY\r\n-1000\r\n0\r\n0\r\n" + prefix + "\r\n";
}

std::string tenCylinderAnswers(const std::string& prefix) {
  const char* radii[] = {"4", "5", "9", "12", "20", "21.5", "30", "42", "60", "75"};
  const char* letters[] = {"G", "A", "D", "H", "F", "I", "J", "B", "E", "K"};
  std::string answers = "30\r\nN\r\n10\r\n";
  for (std::size_t k = 0; k < 10; ++k) {
    answers += std::string(radii[k]) + "\r\nY\r\n" + letters[k] + "\r\n";
  }
  return answers + "-1000\r\n50\r\n-20\r\n" + prefix + "\r\n";
}

std::string goldenFile(const std::string& name) { return sourceFile("tests/plot/golden/" + name); }

std::string sourceFile(const std::string& relativePath) {
  const std::string path = std::string(COAX_SOURCE_DIR) + "/" + relativePath;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot open " + path);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return bytes.str();
}

}  // namespace coax::testing
