// Variants per second: coaxstudy on one thread and on all cores, summary
// only and with profiles, for a 2-cylinder and a ten-cylinder study, side by
// side with the way it was done before, one coaxstress process per variant;
// ten cylinders of a processed coating, with a table of constants over
// temperature in every cylinder and without; and ten cylindrically
// orthotropic cylinders beside transversely isotropic ones.
// COAXSTUDYBENCH_PROGRAM names another build of coaxstudy to measure in
// place of the one in the tree.
// Each study is a process run as a user runs it (study file in, tables out
// into a scratch directory), so the figures include reading, writing and
// starting the threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "example_answers.h"

namespace coax::bench {
namespace {

namespace fs = std::filesystem;

// The default system over a grid of its three loads: 400 000 variants.
constexpr const char* twoCylinderStudy =
    "points = 10\ndefault = true\n"
    "[vary]\n"
    "\"loads.temperature_change_K\" = { from = -1500, to = 0, count = 100 }\n"
    "\"loads.axial_stress_MPa\" = { from = 0, to = 500, count = 40 }\n"
    "\"loads.radial_stress_MPa\" = { from = -100, to = 100, count = 100 }\n";

// Ten cylinders of 30 points, alternating fibre and matrix materials: 40 000
// variants over the radius of the third cylinder and the temperature change.
std::string tenCylinderStudy() {
  std::string study = "points = 30\n[loads]\naxial_stress_MPa = 50\n";
  for (int c = 1; c <= 10; ++c) {
    study += "[[cylinder]]\nouter_radius_um = " + std::to_string(5 * c) + "\nmaterial = \"" +
             (c % 2 == 1 ? "A" : "F") + "\"\n";
  }
  return study +
         "[vary]\n\"cylinder.3.outer_radius_um\" = { from = 10.5, to = 19.5, count = 400 }\n"
         "\"loads.temperature_change_K\" = { from = -1000, to = 0, count = 100 }\n";
}

// Ten cylinders of 30 points, alternating typed-in fibre and matrix
// materials, stress-free at 1300 K: 40 000 variants over the radius of the
// third cylinder and the final temperature, the temperature fastest (a
// cooling path for each geometry) or the radius. With `tables`, every cylinder's
// constants are a table of three rows over temperature; without, its
// constants are those of the table's middle row at every temperature.
std::string tenCylinderProcessedStudy(bool tables, bool radiusFastest) {
  struct Row {
    const char* temperature;
    const char* modulus;
    const char* nu;
    const char* expansivity;
  };
  const Row fibre[] = {
      {"250", "410", "0.19", "4.0"}, {"800", "400", "0.19", "4.5"}, {"1350", "385", "0.2", "5.1"}};
  const Row matrix[] = {
      {"250", "116", "0.34", "8.3"}, {"800", "95", "0.35", "10.1"}, {"1350", "64", "0.36", "10.9"}};
  const auto constants = [](const Row& row) {
    return std::string("axial_modulus_GPa = ") + row.modulus +
           "\ntransverse_modulus_GPa = " + row.modulus + "\nnu12 = " + row.nu +
           "\nnu13 = " + row.nu + "\naxial_expansivity_per_MK = " + row.expansivity +
           "\ntransverse_expansivity_per_MK = " + row.expansivity + "\n";
  };
  std::string study =
      "points = 30\n[loads]\naxial_stress_MPa = 50\ntemperature_K = 293\n"
      "stress_free_temperature_K = 1300\n";
  for (int c = 1; c <= 10; ++c) {
    const Row* rows = c % 2 == 1 ? fibre : matrix;
    study += "[[cylinder]]\nouter_radius_um = " + std::to_string(5 * c) + "\n";
    if (!tables) {
      study += constants(rows[1]);
      continue;
    }
    for (int r = 0; r < 3; ++r) {
      study += std::string("[[cylinder.table]]\ntemperature_K = ") + rows[r].temperature + "\n" +
               constants(rows[r]);
    }
  }
  const std::string radius =
      "\"cylinder.3.outer_radius_um\" = { from = 10.5, to = 19.5, count = 400 }\n";
  const std::string temperature =
      "\"loads.temperature_K\" = { from = 300, to = 1300, count = 100 }\n";
  return study + "[vary]\n" + (radiusFastest ? temperature + radius : radius + temperature);
}

// Ten cylinders of 30 points over the third cylinder's radius and the
// temperature change, 40 000 variants: alternating a radially textured
// fibre and a hoop-wound layer, each typed in as nine cylindrically
// orthotropic constants, or (`orthotropic` false) each as the six constants
// of a transversely isotropic material with the same axial constants; the
// temperature change fastest, or (`radiusFastest`) the radius.
std::string tenCylinderOrthotropicStudy(bool orthotropic, bool radiusFastest) {
  const char* fibre = orthotropic ? "radial_modulus_GPa = 20\nhoop_modulus_GPa = 35\n"
                                    "axial_modulus_GPa = 230\nnu_r_theta = 0.3\n"
                                    "nu_z_r = 0.25\nnu_z_theta = 0.25\n"
                                    "radial_expansivity_per_MK = 9\n"
                                    "hoop_expansivity_per_MK = 7\n"
                                    "axial_expansivity_per_MK = -0.5\n"
                                  : "axial_modulus_GPa = 230\ntransverse_modulus_GPa = 20\n"
                                    "nu12 = 0.3\nnu13 = 0.25\n"
                                    "axial_expansivity_per_MK = -0.5\n"
                                    "transverse_expansivity_per_MK = 9\n";
  const char* wound = orthotropic ? "radial_modulus_GPa = 9\nhoop_modulus_GPa = 135\n"
                                    "axial_modulus_GPa = 9\nnu_r_theta = 0.02\n"
                                    "nu_z_r = 0.45\nnu_z_theta = 0.02\n"
                                    "radial_expansivity_per_MK = 30\n"
                                    "hoop_expansivity_per_MK = -0.3\n"
                                    "axial_expansivity_per_MK = 30\n"
                                  : "axial_modulus_GPa = 9\ntransverse_modulus_GPa = 9\n"
                                    "nu12 = 0.45\nnu13 = 0.45\n"
                                    "axial_expansivity_per_MK = 30\n"
                                    "transverse_expansivity_per_MK = 30\n";
  std::string study = "points = 30\n[loads]\naxial_stress_MPa = 50\n";
  for (int c = 1; c <= 10; ++c) {
    study += "[[cylinder]]\nouter_radius_um = " + std::to_string(5 * c) + "\n" +
             (c % 2 == 1 ? fibre : wound);
  }
  const std::string radius =
      "\"cylinder.3.outer_radius_um\" = { from = 10.5, to = 19.5, count = 400 }\n";
  const std::string temperature =
      "\"loads.temperature_change_K\" = { from = -1000, to = 0, count = 100 }\n";
  return study + "[vary]\n" + (radiusFastest ? temperature + radius : radius + temperature);
}

const char* studyProgram() {
  const char* other = std::getenv("COAXSTUDYBENCH_PROGRAM");
  return other && *other ? other : COAXSTUDY_EXECUTABLE;
}

struct Scratch {
  fs::path path;
  Scratch() {
    char name[] = "/tmp/coaxstudybench-XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Scratch() { fs::remove_all(path); }
};

double runProcess(const std::vector<std::string>& argv, const fs::path& directory,
                  const std::string& input) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = input.empty() ? ::open("/dev/null", O_RDONLY) : ::open(input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::chdir(directory.c_str()) != 0) _exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void studyRun(benchmark::State& state, const std::string& study, double variants) {
  const bool profiles = state.range(0) != 0;
  const auto threads = state.range(1) == 0 ? std::thread::hardware_concurrency()
                                           : static_cast<unsigned>(state.range(1));
  // Files in the scratch directory (written, flushed to storage, renamed),
  // or /dev/null, which leaves only the work of the study.
  const bool files = state.range(2) != 0;
  Scratch scratch;
  std::ofstream(scratch.path / "study.toml") << study;
  std::vector<std::string> argv = {studyProgram(), "study.toml",
                                   "-j",           std::to_string(threads),
                                   "-o",           files ? "study.csv" : "/dev/null"};
  if (profiles) argv.insert(argv.end(), {"--profiles", files ? "profiles.csv" : "/dev/null"});
  for (auto _ : state) {
    const double seconds = runProcess(argv, scratch.path, "");
    if (seconds < 0) {
      state.SkipWithError("coaxstudy failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["threads"] = threads;
  state.counters["files"] = files ? 1 : 0;
  state.counters["variants_per_s"] = benchmark::Counter(
      variants * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A matrix of 20 000 table rows over 250 to 1300 K round a library fibre,
// 5 000 variants of the fibre's radius: the rows are the same in every
// variant, so they are converted once a thread.
std::string longTableStudy() {
  std::string study =
      "points = 10\n[loads]\ntemperature_K = 293\nstress_free_temperature_K = 1200\n"
      "[[cylinder]]\nouter_radius_um = 5\nmaterial = \"A\"\n"
      "[[cylinder]]\nouter_radius_um = 10\n";
  constexpr int rows = 20000;
  for (int i = 0; i < rows; ++i) {
    const double t = 250 + i * (1050.0 / (rows - 1));
    const double modulus = 110 - 40.0 * i / rows, alpha = 8 + 3.0 * i / rows;
    char row[400];
    std::snprintf(row, sizeof row,
                  "[[cylinder.table]]\ntemperature_K = %.6f\naxial_modulus_GPa = %.6f\n"
                  "transverse_modulus_GPa = %.6f\nnu12 = 0.34\nnu13 = 0.34\n"
                  "axial_expansivity_per_MK = %.6f\ntransverse_expansivity_per_MK = %.6f\n",
                  t, modulus, modulus, alpha, alpha);
    study += row;
  }
  return study + "[vary]\n\"cylinder.1.outer_radius_um\" = { from = 1, to = 4.9, count = 5000 }\n";
}

void BM_StudyTwoCylinders(benchmark::State& state) { studyRun(state, twoCylinderStudy, 400000); }
void BM_StudyLongTable(benchmark::State& state) { studyRun(state, longTableStudy(), 5000); }
void BM_StudyTenCylinders(benchmark::State& state) { studyRun(state, tenCylinderStudy(), 40000); }
void BM_StudyTenCylindersProcessed(benchmark::State& state) {
  studyRun(state, tenCylinderProcessedStudy(false, state.range(3) != 0), 40000);
}
void BM_StudyTenCylindersTables(benchmark::State& state) {
  studyRun(state, tenCylinderProcessedStudy(true, state.range(3) != 0), 40000);
}
void BM_StudyTenCylindersTransverselyIsotropic(benchmark::State& state) {
  studyRun(state, tenCylinderOrthotropicStudy(false, state.range(3) != 0), 40000);
}
void BM_StudyTenCylindersOrthotropic(benchmark::State& state) {
  studyRun(state, tenCylinderOrthotropicStudy(true, state.range(3) != 0), 40000);
}

// The old way: one coaxstress process per variant, each in its own fresh
// directory, as a sweep script does.
void coaxstressPerVariant(benchmark::State& state, const std::string& example) {
  Scratch scratch;
  const std::string answers = examplePath(example);
  int run = 0;
  for (auto _ : state) {
    const fs::path directory = scratch.path / std::to_string(run++);
    fs::create_directory(directory);
    const double seconds = runProcess({COAXSTRESS_EXECUTABLE}, directory, answers);
    if (seconds < 0) {
      state.SkipWithError("coaxstress failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["variants_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CoaxstressPerVariantTwoCylinders(benchmark::State& state) {
  coaxstressPerVariant(state, "default_system.txt");
}
void BM_CoaxstressPerVariantTenCylinders(benchmark::State& state) {
  coaxstressPerVariant(state, "ten_cylinders.txt");
}

// Arguments: profiles (0 or 1), threads (0 = all cores), files (1) or
// /dev/null (0). The profiles of these studies would be a gigabyte and more
// of files, so they go to /dev/null only.
void studyArguments(benchmark::internal::Benchmark* benchmark) {
  for (const int threads : {1, 0}) {
    benchmark->Args({0, threads, 1});
    benchmark->Args({0, threads, 0});
    benchmark->Args({1, threads, 0});
  }
}

BENCHMARK(BM_StudyTwoCylinders)
    ->Apply(studyArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyTenCylinders)
    ->Apply(studyArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The processed and the orthotropic studies: the summary to /dev/null on
// one thread and on all cores, the work of the analysis with the least of
// the writing; the fourth argument 1 varies the radius fastest (every
// variant a new geometry).
void processedArguments(benchmark::internal::Benchmark* benchmark) {
  benchmark->Args({0, 1, 0, 0});
  benchmark->Args({0, 1, 0, 1});
  benchmark->Args({0, 0, 0, 0});
}

BENCHMARK(BM_StudyTenCylindersProcessed)
    ->Apply(processedArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyTenCylindersTables)
    ->Apply(processedArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyTenCylindersTransverselyIsotropic)
    ->Apply(processedArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyLongTable)
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyTenCylindersOrthotropic)
    ->Apply(processedArguments)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoaxstressPerVariantTwoCylinders)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoaxstressPerVariantTenCylinders)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace coax::bench
