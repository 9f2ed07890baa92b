// The console's live log under a burst: a thread posts N service log lines (default 10,000) to
// the main window's log view as the log pipe's thread does, and the view takes them in while
// the toolkit runs its loop. Prints the CPU time the console's process spent (target 1 s for
// 10,000) and the time until the last line is the row in view. Needs a display (run it under
// xvfb-run or tests/support/run_on_own_display.sh).
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "console/logview/loghtmllistbox.h"
#include "console/mainframe/managerframe.h"
#include "console/servicelink/service_events.h"
#include "support/service_machine.h"
#include "support/timing.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Hands each posted line to the view, as the main window's controller does.
class LineTaker : public wxEvtHandler {
 public:
  explicit LineTaker(LogHtmlListBox& view) : view_(view) {
    Bind(EVT_SERVICE_LOG_LINE, [this](wxCommandEvent& event) {
      view_.AddLine(event.GetString());
      ++taken;
    });
  }
  int taken = 0;

 private:
  LogHtmlListBox& view_;
};

int Run(int lines) {
  auto* frame = new ManagerFrame(nullptr, wxID_ANY, "log view benchmark", wxDefaultPosition, wxSize(1024, 768),
                                 ManagerFrame::kStyle);
  frame->Show();
  LogHtmlListBox& view = *frame->GetLogView();
  for (int i = 0; i < 200 && !view.IsShownOnScreen(); ++i) {
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!view.IsShownOnScreen()) throw std::runtime_error("the window was not shown");
  LineTaker taker(view);
  // The row's markup has the quotes as entities.
  const wxString last = wxString::Format("Report %d.pdf", lines - 1);

  const double cpuBefore = CpuSeconds();
  const auto start = bench::Clock::now();
  std::thread feeder([&] {
    for (int i = 0; i < lines; ++i) {
      PostServiceEvent(
          &taker, EVT_SERVICE_LOG_LINE,
          wxString::Format("2026/12/13 16:40 0001 Processing document 'Report %d.pdf' on printer 'Sales'", i));
    }
  });
  const auto shown = [&] {
    return taker.taken == lines && view.GetItemCount() == view.GetLineCount() &&
           view.GetVisibleRowsEnd() == view.GetItemCount() && view.OnGetItem(view.GetItemCount() - 1).Contains(last);
  };
  // The toolkit's own loop, as the console runs it, left once the view shows the last line.
  wxGUIEventLoop loop;
  frame->Bind(wxEVT_IDLE, [&](wxIdleEvent&) {
    if (shown()) loop.Exit();
  });
  loop.Run();
  const auto took = bench::Clock::now() - start;
  const double cpu = CpuSeconds() - cpuBefore;
  feeder.join();

  std::printf("%d log lines posted in a burst\n", lines);
  std::printf("%-62s %8.3f s\n", "console CPU time", cpu);
  std::printf("%-62s %8.1f ms\n", "until the last line is the row in view", bench::Milliseconds(took));
  bench::PrintRatio("CPU seconds per 10,000 lines", cpu * 10000.0 / lines, 1.0);
  frame->Destroy();
  wxTheApp->ProcessIdle();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::Main("log_view_benchmark", [&] {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (lines < 1) throw std::runtime_error("the count of lines must be positive");
    // The window's printer list reads the spooler of a machine.
    const bench::ServiceMachine machine({});
    wxApp::SetInstance(new wxApp);
    if (!wxInitialize(argc, argv)) throw std::runtime_error("the toolkit cannot start; is there a display?");
    const int result = Run(lines);
    wxUninitialize();
    return result;
  });
}
