// SPDX-License-Identifier: GPL-3.0-or-later
// The fault injectors of the virtual platform: every file and device
// operation is counted, and the one named fails as the system fails it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/virtual/fault_injecting_files.h"
#include "platform/virtual/fault_injecting_wave_out.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using testing::TempDir;
constexpr WaveFormat kFormat{.samples_per_second = 11025, .bits_per_sample = 8, .channels = 1};

// One of each operation, in turn, on real files and the virtual device.
class Scenario {
 public:
  // Takes the number of the operation to fail, counted from 1; 0 fails none. Members are built in
  // the order of their declaration, not of this list, so host_ is already made when files_ takes
  // *host_.
  Scenario(const TempDir& dir, uint64_t failing)
      : dir_(dir),
        faults_(failing),
        files_(*host_, faults_),
        clock_(DateTime{2009, 3, 5, 4, 9, 7, 3, 0}),
        events_(clock_),
        device_(clock_, events_),
        wave_out_(device_, faults_) {}

  // A step gets its scenario as an argument and keeps no handle itself, so one list can be run
  // again on a fresh Scenario for each failure.
  struct Step {
    Operation operation;
    std::string target;
    // Does the operation; true when it succeeded.
    std::function<bool(Scenario&)> run;
  };

  // The order matters: a step uses the handle that an earlier one stored in the scenario. Each
  // step must also count as exactly one operation, because the test takes steps[n - 1] to be
  // operation n. The list keeps a reference to dir, which must outlive it.
  static std::vector<Step> steps(const TempDir& dir) {
    const std::string a = dir / "a.txt";
    const std::string b = dir / "b.txt";
    return {
        {Operation::kOpen, a,
         [a](Scenario& s) { return (s.in_ = s.files_.open_read(a)) != nullptr; }},
        {Operation::kRead, a,
         [](Scenario& s) {
           std::string line;
           // The line comes without its newline. Asking failed() costs no operation, so the step
           // still counts as one.
           return s.in_->read_line(line) && line == "um" && !s.in_->failed();
         }},
        {Operation::kRead, a,
         [](Scenario& s) {
           char bytes[3] = {};
           // The line "um" and its newline are gone, so this takes "doi" and leaves the "s" for
           // the skip that follows.
           return s.in_->read(bytes, 3) == 3 && !s.in_->failed();
         }},
        {Operation::kRead, a, [](Scenario& s) { return s.in_->skip(1) == 1; }},
        {Operation::kOpen, a,
         [a](Scenario& s) { return (s.random_ = s.files_.open_random_access(a)) != nullptr; }},
        {Operation::kRead, a,
         [](Scenario& s) {
           uint8_t bytes[2] = {};
           // In "um\ndois\n" offset 3 is the "d" after the first newline, wherever the sequential
           // reader stands.
           return s.random_->read_at(3, bytes, 2) == 2 && bytes[0] == 'd';
         }},
        {Operation::kOpen, b,
         [b](Scenario& s) { return (s.out_ = s.files_.create_or_truncate(b)) != nullptr; }},
        {Operation::kWrite, b, [](Scenario& s) { return s.out_->write("escrito"); }},
        {Operation::kWrite, b, [](Scenario& s) { return s.out_->flush(); }},
        {Operation::kClose, b, [](Scenario& s) { return s.out_->close(); }},
        {Operation::kOpen, dir / "d.wav",
         [d = dir / "d.wav"](Scenario& s) {
           return (s.seekable_ = s.files_.create_seekable(d)) != nullptr;
         }},
        {Operation::kWrite, dir / "d.wav", [](Scenario& s) { return s.seekable_->write("0000"); }},
        {Operation::kWrite, dir / "d.wav",
         [](Scenario& s) { return s.seekable_->write_at(0, "44"); }},
        {Operation::kWrite, dir / "d.wav", [](Scenario& s) { return s.seekable_->flush(); }},
        {Operation::kClose, dir / "d.wav",
         [](Scenario& s) {
           const bool closed = s.seekable_->close();
           return closed && s.seekable_->failure().empty();
         }},
        {Operation::kOpen, dir / "c.txt",
         [c = dir / "c.txt"](Scenario& s) { return s.files_.create_new(c) != nullptr; }},
        {Operation::kOpen, dir.path(),
         [&dir](Scenario& s) {
           std::string failure;
           // The pending file has no final name yet, so its open, write and publish are all
           // counted against the directory; the name comes with publish.
           s.pending_ = s.files_.create_pending(dir.path(), failure);
           s.failure_ = failure;
           return s.pending_ != nullptr;
         }},
        {Operation::kWrite, dir.path(), [](Scenario& s) { return s.pending_->write("carta"); }},
        {Operation::kPublish, dir.path(),
         [d = dir / "1.CPR"](Scenario& s) {
           return s.pending_->publish(d) == PendingFile::Result::kDone;
         }},
        {Operation::kOpen, a, [a](Scenario& s) { return s.files_.can_open_for_reading(a); }},
        {Operation::kDeviceOpen, "wave out",
         [](Scenario& s) { return s.wave_out_.open(kFormat) == wave_result::kOk; }},
    };
  }

  const TempDir& dir_;
  // One counter serves both the files and the device, so the device's open is numbered after the
  // file operations. It is declared before both injectors because their constructors take it.
  OperationFaults faults_;
  // Must stay above files_, whose constructor dereferences it.
  std::unique_ptr<FileSystem> host_ = make_host_files();
  FaultInjectingFileSystem files_;
  VirtualClock clock_;
  VirtualEvents events_;
  VirtualWaveOut device_;
  FaultInjectingWaveOut wave_out_;
  // The handles live here from step to step. Declared after files_ and host_, they are destroyed
  // before them.
  std::unique_ptr<InputFile> in_;
  std::unique_ptr<RandomAccessFile> random_;
  std::unique_ptr<OutputFile> out_;
  std::unique_ptr<SeekableFile> seekable_;
  std::unique_ptr<PendingFile> pending_;
  std::string failure_;
};

TEST(FaultInjection, EachOperationFailsInTurnAsTheSystemFailsIt) {
  TempDir dir;
  dir.write("a.txt", "um\ndois\n");
  const std::vector<Scenario::Step> steps = Scenario::steps(dir);
  {
    // With no failure every operation is counted and succeeds.
    Scenario clean(dir, 0);
    for (const Scenario::Step& step : steps) EXPECT_TRUE(step.run(clean));
    // This proves the one-to-one match of steps and operation numbers that the loop below relies
    // on: a step that counted two operations, or none, would shift the numbers after it.
    EXPECT_EQ(clean.faults_.count(), steps.size());
    EXPECT_FALSE(clean.faults_.failure().has_value());
    EXPECT_EQ(testing::read_file(dir / "1.CPR"), "carta");
    // "0000" was appended and "44" then written at offset 0, which changes the first two bytes and
    // leaves the length alone.
    EXPECT_EQ(testing::read_file(dir / "d.wav"), "4400");
  }
  for (size_t failing = 1; failing <= steps.size(); ++failing) {
    SCOPED_TRACE(failing);
    // The run before may have left these files, and a leftover 1.CPR would spoil the check that
    // nothing was published. Removing a file that is not there is no error. The input a.txt stays,
    // as the steps just read it.
    for (const char* name : {"b.txt", "c.txt", "d.wav", "1.CPR"}) {
      std::filesystem::remove(dir / name);
    }
    Scenario scenario(dir, failing);
    ::testing::internal::CaptureStderr();
    // Steps before the failing one must still succeed. With failing at 3, steps[0] and steps[1]
    // run here and steps[2] is the one that must fail; with 1 none run here.
    for (size_t k = 0; k + 1 < failing; ++k) EXPECT_TRUE(steps[k].run(scenario)) << k + 1;
    const Scenario::Step& step = steps[failing - 1];
    EXPECT_FALSE(step.run(scenario));
    // Taking the text also ends the capture, so it comes before the ASSERT below, which could
    // leave the test with stderr still captured.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(scenario.faults_.failure().has_value());
    EXPECT_EQ(scenario.faults_.failure()->number, failing);
    EXPECT_EQ(scenario.faults_.failure()->operation, step.operation);
    EXPECT_EQ(scenario.faults_.failure()->target, step.target);
    // The failures that carry a reason give the system's.
    if (step.operation == Operation::kOpen && step.target == dir.path()) {
      // An OperationFaults given no errno value fails with the text that Linux has for EIO.
      EXPECT_EQ(scenario.failure_, "Input/output error");
    }
    if (step.target == dir.path() && step.operation != Operation::kOpen) {
      EXPECT_EQ(scenario.pending_->failure(), "Input/output error");
      // Dropping the unpublished file must not publish it either, so the check comes after its
      // destruction.
      scenario.pending_.reset();
      EXPECT_FALSE(std::filesystem::exists(dir / "1.CPR"));
    }
    // The open is left out because a failed open leaves seekable_ null.
    if (step.target == dir / "d.wav" && step.operation != Operation::kOpen) {
      // The seekable file tells the system's reason.
      EXPECT_EQ(scenario.seekable_->failure(), "Input/output error");
    }
    // Steps 2 to 4 read through in_. Step 6 is a read as well, but through random_, while in_ is
    // still open and has not failed; the bound of 5 keeps it out.
    if (step.operation == Operation::kRead && scenario.in_ != nullptr && failing < 5) {
      EXPECT_TRUE(scenario.in_->failed());
      EXPECT_TRUE(scenario.in_->at_end());
    }
    // Stderr must be empty exactly when the failing operation is not the device's open: file
    // failures reach the caller without a printed line.
    EXPECT_EQ(errors.empty(), step.operation != Operation::kDeviceOpen) << errors;
  }
}

TEST(FaultInjection, FailuresOfFilesStickAndReadsOfNothingAreNotCounted) {
  TempDir dir;
  const std::string path = dir.write("a.txt", "um\ndois\n");
  const std::unique_ptr<FileSystem> host = make_host_files();
  FileSystem& host_files = *host;
  {
    // The first read fails; the file then reads as ended, uncounted.
    OperationFaults faults(2);
    FaultInjectingFileSystem files(host_files, faults);
    auto in = files.open_read(path);
    char byte = 0;
    // Number 1 was the open. If this empty read were counted it would be number 2 and take the
    // failure meant for read_line.
    EXPECT_EQ(in->read(&byte, 0), 0u);
    std::string line = "antes";
    EXPECT_FALSE(in->read_line(line));
    // A failed read_line empties the string, so a caller cannot mistake the old text for a line.
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in->read_line(line));
    EXPECT_EQ(in->read(&byte, 1), 0u);
    EXPECT_EQ(faults.count(), 2u);
  }
  {
    // A write that failed loses the file: later writes take nothing and the
    // close, which still closes, reports the loss.
    OperationFaults faults(2);
    FaultInjectingFileSystem files(host_files, faults);
    auto out = files.create_or_truncate(dir / "b.txt");
    EXPECT_FALSE(out->write("perdido"));
    EXPECT_FALSE(out->write("depois"));
    EXPECT_FALSE(out->close());
    EXPECT_EQ(testing::read_file(dir / "b.txt"), "");
    // The open and the failed write make two; the write and the close refused after them add
    // nothing to the count.
    EXPECT_EQ(faults.count(), 2u);
  }
  {
    // A close that fails has still written and closed the file.
    OperationFaults faults(3);
    FaultInjectingFileSystem files(host_files, faults);
    auto out = files.create_or_truncate(dir / "b.txt");
    EXPECT_TRUE(out->write("escrito"));
    // Number 3, after the open and the write. The false result here does not mean lost text, as
    // the next check shows.
    EXPECT_FALSE(out->close());
    EXPECT_EQ(testing::read_file(dir / "b.txt"), "escrito");
  }
  {
    // An append that failed stops the appends; a write in place still
    // writes over what the file holds.
    OperationFaults faults(2);
    FaultInjectingFileSystem files(host_files, faults);
    auto file = files.create_seekable(dir / "c.wav");
    EXPECT_FALSE(file->write("perdido"));
    EXPECT_FALSE(file->write("depois"));
    EXPECT_EQ(file->size(), 0u);
    EXPECT_FALSE(file->close());
    EXPECT_EQ(testing::read_file(dir / "c.wav"), "");
    OperationFaults later(3);
    FaultInjectingFileSystem other(host_files, later);
    // The assignment destroys the file of the first injector, and creating c.wav again starts from
    // an empty file. For the new counter the create is 1, "0000" is 2 and the failing append is 3.
    file = other.create_seekable(dir / "c.wav");
    EXPECT_TRUE(file->write("0000"));
    EXPECT_FALSE(file->write("perdido"));
    EXPECT_TRUE(file->write_at(0, "44"));
    EXPECT_EQ(file->size(), 4u);
    // The write in place succeeded, but the lost append still makes the close report failure.
    EXPECT_FALSE(file->close());
    EXPECT_EQ(testing::read_file(dir / "c.wav"), "4400");
  }
  {
    // A pending file whose write failed is never published.
    OperationFaults faults(2);
    FaultInjectingFileSystem files(host_files, faults);
    std::string failure;
    auto pending = files.create_pending(dir.path(), failure);
    EXPECT_FALSE(pending->write("carta"));
    // The failed write was number 2, so publish is refused for that earlier loss and failure()
    // still gives its reason.
    EXPECT_EQ(pending->publish(dir / "1.CPR"), PendingFile::Result::kFailed);
    EXPECT_EQ(pending->failure(), "Input/output error");
    pending.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "1.CPR"));
  }
}

TEST(FaultInjection, TheDeviceTellsItsFirstFailureOnce) {
  VirtualClock clock(DateTime{2009, 3, 5, 4, 9, 7, 3, 0});
  VirtualEvents events(clock);
  VirtualWaveOut device(clock, events);
  // The errno value given here chooses the reason: ENODEV reads "No such device" on stderr and in
  // the callback.
  OperationFaults faults(1, ENODEV);
  FaultInjectingWaveOut wave_out(device, faults);
  std::vector<std::string> reports;
  wave_out.on_first_failure([&](std::string_view reason) { reports.emplace_back(reason); });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(wave_out.open(kFormat), wave_result::kError);
  // Just the first operation was to fail, so this open reaches the virtual device.
  EXPECT_EQ(wave_out.open(kFormat), wave_result::kOk);
  wave_out.close();
  // Now the device itself refuses. Its own code comes through unchanged, and this second failure
  // is neither printed nor passed to the callback.
  device.open_failure = wave_result::kBadDevice;
  EXPECT_EQ(wave_out.open(kFormat), wave_result::kBadDevice);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            platform::host_program_name() + ": no sound device: No such device\n");
  EXPECT_EQ(reports, std::vector<std::string>{"No such device"});
  // Three opens, whatever their result; the close is not counted.
  EXPECT_EQ(faults.count(), 3u);
  // The callback refers to reports, which is declared after wave_out and so destroyed before it;
  // it is taken away while both still live.
  wave_out.on_first_failure(nullptr);
}

// The platform counts nothing unless a run asks for faults; with them, its
// files and its device go through the injectors.
TEST(FaultInjection, TheVirtualPlatformInjectsOnlyWhenAsked) {
  TempDir dir;
  const std::string path = dir.write("a.txt", "um\n");
  {
    VirtualPlatform plain(VirtualOptions{});
    EXPECT_EQ(plain.faults(), nullptr);
    // Comparing addresses shows that no injector stands between the platform and its own files and
    // device.
    EXPECT_EQ(&plain.platform().files, &plain.files());
    EXPECT_EQ(&plain.platform().wave_out, &plain.wave_out());
  }
  VirtualOptions options;
  // The open of a.txt is operation 1 and the device's open is operation 2, so files and device
  // must share this counter.
  options.faults = std::make_shared<OperationFaults>(2);
  VirtualPlatform faulty(std::move(options));
  ASSERT_NE(faulty.faults(), nullptr);
  EXPECT_NE(faulty.platform().files.open_read(path), nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(faulty.platform().wave_out.open(kFormat), wave_result::kError);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Input/output error"), std::string::npos);
  // wave_out() gives the device behind the injector: the injected failure never opened it.
  EXPECT_FALSE(faulty.wave_out().is_open());
  EXPECT_EQ(faulty.faults()->failure()->operation, Operation::kDeviceOpen);
}

}  // namespace
}  // namespace zorave::platform
