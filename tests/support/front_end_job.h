#pragma once
// A scheduler's job for the end-to-end runs of plmexport and plmimport: a folder of its
// own with the connection file (whose report directory is in the folder), a JT file to
// import, the report and capture folders, and the progress and confirm files; the
// variables of a run against the simulated installation, everything else unset.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/e2e_support.h"
#include "tests/support/test_support.h"

namespace testing_support {

/// The front end a job runs.
enum class front_end { plmexport, plmimport };

/// One job in its own folder. Its output (plmexport) and progress file are in the folder
/// unless the job names them elsewhere, as jobs that share them do.
struct front_end_job {
  front_end prog;
  scratch_dir dir;
  std::string output_path;
  std::string progress_path;

  explicit front_end_job(front_end p);

  std::string output() const { return output_path; }
  std::string progress() const { return progress_path; }
  /// The confirm file of confirm number 7 (TEMP is the folder).
  std::string confirm() const { return dir.file("ql_confirm7"); }

  /// The words of a run, with "confirm" "7" and "progress_xml".
  std::vector<std::string> words() const;

  /// The variables of a run, `pause` ("lxwriter 2500" ...) making one child slow and
  /// `settings` setting (or, with nothing, unsetting) further ones.
  std::unique_ptr<env_overrides> environment(
      const std::optional<std::string>& pause,
      const std::vector<std::pair<std::string, std::optional<std::string>>>& settings = {}) const;

  /// True once the simulated program `role` has recorded its start (within 30 seconds).
  bool started(const std::string& role) const;
};

}  // namespace testing_support
