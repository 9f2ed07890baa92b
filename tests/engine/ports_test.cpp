// The configured ports: finding, replacing and removing them by name, their time-outs, and the
// driver names a backup records.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/exception.h"
#include "engine/config/settings.h"
#include "engine/ports/pipe_port.h"
#include "engine_fixture.h"
#include "platform/spooler/spooler.h"
#include "probe_action.h"

namespace {

// NewPort builds a record only. Creating one opens no descriptors, as the PortLife test checks.
Ports::Port NewPort(const std::wstring& name, const std::wstring& driver = L"") {
  auto port = std::make_shared<NamedPipeVirtualPrinter>();
  port->SetName(name);
  port->driverName = driver;
  return port;
}

// ErrorOf returns the text of any Exception, or "no error" so that an expected message comparison
// fails visibly.
std::wstring ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.GetMessage();
  }
  return L"no error";
}

TEST(PortsByName, AreFoundByTheirWholePipeName) {
  Ports ports;
  ports.AddOrReplacePort(NewPort(L"Sales", L"first"));
  ports.AddOrReplacePort(NewPort(L"Stock"));
  // push_back bypasses AddOrReplacePort, leaving two ports named Sales; FindPort returns the first
  // one, "first".
  ports.portList.push_back(NewPort(L"Sales", L"duplicate"));

  EXPECT_EQ(L"first", ports.FindPort(PipePortName(L"Sales"))->driverName);
  EXPECT_EQ(L"\\\\.\\pipe\\com.velloran.port\\Stock", PipePortName(ports.FindPort(PipePortName(L"Stock"))->GetName()));
  // Lookups need the whole pipe name and match case exactly. The bare name, the lowercase form and
  // a prefix all miss.
  for (const std::wstring& miss : {std::wstring(L"Sales"), PipePortName(L"sales"), PipePortName(L"Sale")}) {
    EXPECT_EQ(L"Port not found (ports.cpp-104)", ErrorOf([&] { ports.FindPort(miss); }));
  }

  // Replacing takes the first port of the name, in its place.
  ports.AddOrReplacePort(NewPort(L"Sales", L"replaced"));
  ASSERT_EQ(3u, ports.portList.size());
  EXPECT_EQ(L"replaced", ports.portList[0]->driverName);
  EXPECT_EQ(L"duplicate", ports.portList[2]->driverName);

  // RemovePort drops only the first Sales, so Stock moves to index 0 and the duplicate stays.
  ports.RemovePort(PipePortName(L"Sales"));
  ASSERT_EQ(2u, ports.portList.size());
  EXPECT_EQ(L"Stock", ports.portList[0]->GetName());
  EXPECT_EQ(L"duplicate", ports.portList[1]->driverName);
  // "Stock" without the pipe prefix is not a port's whole name, so it is not found.
  EXPECT_EQ(L"Port not found (ports.cpp-149)", ErrorOf([&] { ports.RemovePort(L"Stock"); }));
}

class PortTimeouts : public EngineTest {};

TEST_F(PortTimeouts, TheSoonestWishOfAnyPortCountsAndFailuresStayWithTheirPort) {
  Ports ports;
  // With no actions there is nothing to wait for, and the timeout is INFINITE.
  EXPECT_EQ(platform::INFINITE, ports.GetTimeout());

  RunRecord runs;
  auto failing = MakeProbe(runs, "failing");
  failing->timeout = 5;
  failing->timeoutFails = true;
  auto soon = MakeProbe(runs, "soon");
  soon->timeout = 300;
  auto inBefore = MakeProbe(runs, "before");
  inBefore->timeout = 1;
  ports.before.actions.Add(inBefore);
  for (const auto& probe : {failing, soon}) {
    auto port = NewPort(L"P");
    port->list.actions.Add(probe);
    ports.portList.push_back(port);
  }
  // A port with no actions adds no wish.
  ports.portList.push_back(NewPort(L"none"));
  EXPECT_EQ(300u, ports.GetTimeout());
  // OnTimeout runs the timeout work of both port probes in list order, and not that of the action
  // in before. The failure stays logged with its port and does not stop the second probe; the test
  // expects two logged errors.
  ports.OnTimeout();
  EXPECT_EQ((RunRecord{"failing timeout", "soon timeout"}), runs);
  EXPECT_EQ(2u, LoggedErrors().size());
}

// The listeners wait for a moment asked once: a wish that changes counts from the next change
// the ports are told of (a job ran, the time-out work ran), not from every wake.
TEST_F(PortTimeouts, ListenersWaitForTheMomentAskedUntilTheWishesChange) {
  Ports ports;
  RunRecord runs;
  auto probe = MakeProbe(runs, "probe");
  probe->timeout = 60000;
  auto port = NewPort(L"P");
  port->list.actions.Add(probe);
  ports.portList.push_back(port);
  // ListenerTimeout counts down from the moment it was asked, so the check takes a range, not one
  // value.
  const auto waits = [&](platform::DWORD low, platform::DWORD high) {
    const platform::DWORD wait = ports.ListenerTimeout();
    return wait >= low && wait <= high;
  };
  EXPECT_TRUE(waits(50000, 60000));
  // Changing the probe's wish alone leaves the wait near 60 s. Only TimeoutWishesChanged makes the
  // 100 ms wish count.
  probe->timeout = 100;
  EXPECT_TRUE(waits(50000, 60000));
  ports.TimeoutWishesChanged();
  EXPECT_TRUE(waits(0, 100));
  // The wish becoming INFINITE keeps the 100 ms wait until OnTimeout runs; after that the wait is
  // INFINITE.
  probe->timeout = platform::INFINITE;
  EXPECT_TRUE(waits(0, 100));
  ports.OnTimeout();
  EXPECT_EQ(platform::INFINITE, ports.ListenerTimeout());
  EXPECT_EQ((RunRecord{"probe timeout"}), runs);
}

class PortLife : public EngineTest {};

// A port holds descriptors only once it is started: the ports that a reload reads, finds
// unchanged and drops cost none. A port stopped before it starts still never serves its pipe.
TEST_F(PortLife, OnlyAStartedPortHoldsDescriptorsAndOneStoppedFirstNeverServes) {
  // This counts the entries of /proc/self/fd, the process's open descriptors. The iterator's own
  // descriptor is counted equally in both calls.
  const auto openDescriptors = [] {
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return std::distance(begin(descriptors), end(descriptors));
  };
  const auto before = openDescriptors();
  std::vector<Ports::Port> read;
  // A hundred ports are created and dropped without opening a descriptor.
  for (int port = 0; port < 100; ++port) read.push_back(NewPort(L"Read " + std::to_wstring(port)));
  EXPECT_EQ(openDescriptors(), before);
  read.clear();

  Ports ports;
  const auto port = NewPort(L"Stopped");
  // Stop before Start. The loop polls for up to 500 × 10 ms = 5 s and expects the port never to
  // serve its pipe.
  port->Stop();
  port->Start(ports);
  for (int wait = 0; wait < 500 && !port->HasNoListener(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(port->HasNoListener());
}

class PortDrivers : public EngineTest {
 protected:
  static void AddVirtualPrinter(const std::wstring& name, const std::wstring& driver) {
    // This adds the pipe port, a version 3 driver and a printer joining them, then closes the
    // printer handle.
    const platform::PORT_INFO_1W port{PipePortName(name)};
    ASSERT_TRUE(platform::AddPortExW(nullptr, 1, &port, L"Local Port"));
    platform::DRIVER_INFO_3W info;
    info.cVersion = 3;
    info.pName = driver;
    ASSERT_TRUE(platform::AddPrinterDriverW(nullptr, info));
    platform::PRINTER_INFO_2W printer;
    printer.pPrinterName = name;
    printer.pPortName = PipePortName(name);
    printer.pDriverName = driver;
    const platform::HANDLE handle = platform::AddPrinterW(nullptr, printer);
    ASSERT_NE(nullptr, handle);
    platform::ClosePrinter(handle);
  }
};

TEST_F(PortDrivers, ABackupRecordsEachPortsDriverOrFailsOnAMissingPrinter) {
  AddVirtualPrinter(L"Sales", L"Sales Driver");
  Settings settings;
  settings.ports.portList.push_back(NewPort(L"Sales"));
  // FillDriverNames copies into each port record the driver of the printer found for it.
  settings.FillDriverNames();
  EXPECT_EQ(L"Sales Driver", settings.ports.portList[0]->driverName);

  settings.ports.portList.push_back(NewPort(L"Gone", L"kept"));
  try {
    // Gone has no printer, so FillDriverNames throws ERROR_INVALID_PRINTER_NAME. Its driver name
    // "kept" stays as it was.
    settings.FillDriverNames();
    FAIL() << "a port without its printer must fail";
  } catch (const Win32Exception& e) {
    EXPECT_EQ(platform::ERROR_INVALID_PRINTER_NAME, e.GetErrorCode());
    EXPECT_EQ(Win32Exception::BuildMessage(1801, 560, L"NamedPipeVirtualPrinter.cpp"), e.GetMessage());
  }
  EXPECT_EQ(L"kept", settings.ports.portList[1]->driverName);
}

}  // namespace
