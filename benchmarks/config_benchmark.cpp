// Loading and saving a large configuration, against the least that the same work can cost: a
// bare expat parse of the same file that builds nothing, and one plain write of the same bytes
// with its flush to disk; and loading a configuration with one value of 8 MB (the reader must
// take linear time for it), against a bare parse of it given to expat whole. Prints the figures
// and the ratios at the end.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "base/exception.h"
#include "engine/actions/failover.h"
#include "engine/actions/loadbalancing.h"
#include "engine/config/settings.h"
#include "platform/codepage.h"
#include "platform/files/path_map.h"
#include "platform/unique_fd.h"

namespace {

// With ten actions per port, the large configuration holds 10,000 actions.
constexpr int kPorts = 1000;
// 8 << 20 = 8,388,608 characters in the one long label.
constexpr std::size_t kLongValue = 8u << 20;

std::shared_ptr<ActionList> Group(const std::wstring& label) {
  auto group = std::make_shared<ActionList>();
  group->SetLabel(label);
  return group;
}

std::shared_ptr<FailOver> Failover(const std::wstring& label) {
  auto group = std::make_shared<FailOver>();
  group->label = label;
  return group;
}

// Ten actions, nested three deep.
void AddTenActions(Actions& actions, int port) {
  const std::wstring n = std::to_wstring(port);
  // The '&' and '<' must be escaped when saved and unescaped when loaded, so both directions pay
  // for them.
  auto failover = Failover(L"Printers of floor " + n + L" & <annex>");
  for (int i = 0; i < 2; ++i) {
    auto group = Group(L"Group " + std::to_wstring(i) + L" of port " + n);
    group->actions.Add(std::make_shared<LoadBalancing>());
    failover->actions.Add(group);
  }
  // The failover with its two groups, each holding one LoadBalancing, makes five actions; this
  // list and its four children make the other five.
  auto list = Group(L"Finishing \u00E9tape " + n);
  list->actions.Add(Failover(L"Mail room"));
  list->actions.Add(std::make_shared<LoadBalancing>());
  list->actions.Add(Failover(L"Archive"));
  list->actions.Add(Group(L"Nothing yet"));
  actions.Add(failover);
  actions.Add(list);
}

// Builds the large configuration once in a new folder under /tmp, saves it with Settings::Write
// and keeps both the settings, which Save reuses, and the saved bytes, whose size is counted and
// printed.
struct Fixture {
  Fixture() {
    char pattern[] = "/tmp/velloran-benchmark-XXXXXX";
    root = mkdtemp(pattern);
    // Set before any path is converted or written, with the new folder as its value.
    setenv("VELLORAN_MACHINE", root.c_str(), 1);
    for (int p = 0; p < kPorts; ++p) {
      auto port = std::make_shared<NamedPipeVirtualPrinter>();
      port->SetName(L"Port " + std::to_wstring(p));
      port->driverName = L"Generic / Text Only";
      AddTenActions(port->list.actions, p);
      settings.ports.portList.push_back(port);
    }
    path = platform::ToWindowsPath(root + "/config.xml");
    settings.Write(path);
    std::ifstream file(root + "/config.xml", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // Removing the folder also takes long.xml, saved.xml and plain.xml; a failure is ignored.
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  std::string root;
  std::wstring path;
  Settings settings;
  std::string bytes;
};

// Built on first call, which main makes before the benchmarks run, so the large write is not
// timed.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// A configuration whose one port has a group with a label of 8 MB, in the fixture's folder.
struct LongValueFixture {
  // Its file goes into the fixture's folder, so it is removed with it; calling TheFixture here
  // completes that fixture first, so that one is destroyed after this one.
  LongValueFixture() {
    Settings settings;
    auto port = std::make_shared<NamedPipeVirtualPrinter>();
    port->SetName(L"Long");
    port->list.actions.Add(Group(std::wstring(kLongValue, L'v')));
    settings.ports.portList.push_back(port);
    file = TheFixture().root + "/long.xml";
    path = platform::ToWindowsPath(file);
    settings.Write(path);
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string file;
  std::wstring path;
  std::string bytes;
};

LongValueFixture& TheLongValue() {
  static LongValueFixture fixture;
  return fixture;
}

void LoadLongValue(benchmark::State& state) {
  for (auto _ : state) {
    Settings settings;
    settings.Read(TheLongValue().path);
    benchmark::DoNotOptimize(settings.ports.portList.size());
  }
  // The bytes counted per iteration are the file's size, the same as for the bare parse, so the
  // two throughputs compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheLongValue().bytes.size()));
}

void BareParseLongValue(benchmark::State& state) {
  for (auto _ : state) {
    // The file is read inside the timed loop, and expat gets it in one call marked final.
    std::ifstream in(TheLongValue().file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR)
      state.SkipWithError("parse");
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheLongValue().bytes.size()));
}

void Load(benchmark::State& state) {
  for (auto _ : state) {
    Settings settings;
    settings.Read(TheFixture().path);
    benchmark::DoNotOptimize(settings.ports.portList.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheFixture().bytes.size()));
}

void BareParse(benchmark::State& state) {
  const std::string file = TheFixture().root + "/config.xml";
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    char block[8192];
    for (;;) {
      const std::size_t count = std::fread(block, 1, sizeof block, in);
      // A short read marks the last block: a 20,000-byte file reads 8192, 8192 and 3616 bytes, the
      // last marked final; a 16,384-byte file ends with a final read of 0 bytes, which still tells
      // expat the input has ended.
      const bool final = count < sizeof block;
      if (XML_Parse(parser, block, static_cast<int>(count), final) == XML_STATUS_ERROR) state.SkipWithError("parse");
      if (final) break;
    }
    std::fclose(in);
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheFixture().bytes.size()));
}

void Save(benchmark::State& state) {
  const std::wstring path = platform::ToWindowsPath(TheFixture().root + "/saved.xml");
  // The same settings are written again each iteration; the bytes counted are config.xml's size,
  // which these settings produced.
  for (auto _ : state) TheFixture().settings.Write(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TheFixture().bytes.size()));
}

void PlainWrite(benchmark::State& state) {
  const std::string file = TheFixture().root + "/plain.xml";
  const std::string& bytes = TheFixture().bytes;
  for (auto _ : state) {
    // Truncated and written in one call, then flushed with fsync; the descriptor closes at each
    // iteration's end, and any failed step marks the run as erroneous.
    const platform::UniqueFd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.Valid() || write(fd.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd.Get()) != 0)
      state.SkipWithError("write");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// Disk flushes vary from run to run, so each figure is the median of several runs.
constexpr int kRepetitions = 5;
// Real time, so the time spent waiting for the disk counts; only the aggregates of the five
// repetitions are reported.
BENCHMARK(Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(BareParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->ReportAggregatesOnly();
BENCHMARK(LoadLongValue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();
BENCHMARK(BareParseLongValue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly();

// Shows every run as the console does and keeps each benchmark's median time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The median of each benchmark is stored under its function name, such as "Load"; a run with an
  // error is left out, so its ratio is not printed.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  std::map<std::string, double> times;
};

// Prints work's median divided by floor's: 6 ms against 2.5 ms gives 2.40, met, while anything
// above 3.00 is missed. Nothing is printed when either median is absent or floor's is not
// positive.
void PrintRatio(const RatioReporter& reporter, const char* work, const char* floor) {
  const auto a = reporter.times.find(work);
  const auto b = reporter.times.find(floor);
  if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
  const double ratio = a->second / b->second;
  std::printf("%-13s %8.2f ms / %-18s %8.2f ms = %5.2f  (target 3.00: %s)\n", work, a->second, floor, b->second, ratio,
              ratio <= 3.0 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Flags the library does not know end the program with 1 before anything is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    // The size printed is that of the saved config.xml.
    std::printf("configuration: %d ports, 10 actions each, %zu bytes\n", kPorts, TheFixture().bytes.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "Load", "BareParse");
    PrintRatio(reporter, "Save", "PlainWrite");
    PrintRatio(reporter, "LoadLongValue", "BareParseLongValue");
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", platform::WideToUtf8(e.GetMessage()).c_str());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
