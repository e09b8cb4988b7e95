#pragma once
// The first keyword pass of the option parsers, the same in plmexport and plmimport.
//
// It reads the keywords both programs know: the output selection and writer settings of
// `common_options`, the mask file, the progress-file options and channel switches of
// `progress_state`, and `viewer` and `print_mask` of `display_settings`. A missing value of
// from, to, progress_file, env_file, units, scale, surf_check_tol, base_layer or
// append_progress_file also sets the read status to 1.
//
// The pass is two chains: the main chain, then the channel chain, which tests the word at
// the position the main chain reached (the value word when the main chain used one).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "options/common_options.h"
#include "options/option_engine.h"

/// What the first pass fills besides the process-wide progress, completion and display
/// settings: the shared option fields and the caller's mask-file name.
struct first_pass_target {
  common_options& options;
  std::string& mask_file;
};

/// The main chain of the first pass, in the order its keywords are tried.
const keyword_chain<first_pass_target>& first_pass_main_chain();

/// The message-channel keywords, tested after the main chain.
const keyword_chain<first_pass_target>& first_pass_channel_chain();

/// Runs the first pass over words[first...].
void run_first_pass(first_pass_target& target, std::span<const std::string_view> words, std::size_t first);

/// Resets what the first pass fills outside the option record to the values a parse
/// starts from: the progress-file and channel settings, the read and write status and the
/// display settings.
void first_pass_state_defaults();
