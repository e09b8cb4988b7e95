#pragma once
// One job of a scheduler for plmexport or plmimport, run in a folder of its own against
// the simulated installation: the connection file, the report directory, the progress and
// confirm files, and the simulated programs' capture folder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/e2e_support.h"
#include "tests/support/test_support.h"

namespace testing_support {

enum class front_end { plmexport, plmimport };

struct front_end_job {
  front_end prog;
  scratch_dir dir;

  explicit front_end_job(front_end p);

  std::string output() const { return dir.file("out.jt"); }
  std::string progress() const { return dir.file("progress.log"); }
  std::string confirm() const { return dir.file("ql_confirm7"); }

  /// The words of the job's run (word 0 the program): an export of the connection file's
  /// product to `output()`, or an import of "pump.jt" through it; confirm number 7, XML
  /// progress file.
  std::vector<std::string> words() const;

  /// The variables of a run, each steering variable of the simulated programs unset,
  /// `pause` ("lxwriter 2500" ...) making one child slow.
  std::unique_ptr<env_overrides> environment(const std::optional<std::string>& pause) const;

  /// True once the simulated program `role` has recorded its start (it is waited for up
  /// to 30 seconds).
  bool started(const std::string& role) const;
};

}  // namespace testing_support
