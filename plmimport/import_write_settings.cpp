// The third pass of plmimport's option parser: the write settings and the connection path.
#include <string>

#include "plmimport/import_option_passes.h"

namespace {

using options = translator_options;
using fx = effects<options>;

// Unlike the reader pass's helper, this one has no default value, so each row states its own:
// show_axis_system gives 1 and show_axis_system_off gives 0.
keyword_row<options> sets(std::string_view form, int options::*field, int value) {
  return {.forms = {form}, .act = fx::sets([field, value](options& o) { o.*field = value; })};
}

}  // namespace

const keyword_chain<translator_options>& import_write_settings_chain() {
  // Built once on the first call. plm_connect copies the next word as the connection file path
  // that build_plm_write_command later opens through g_options.plm_connect.
  static const keyword_chain<options> chain{
      sets("show_axis_system", &options::show_axis_system, 1),
      sets("show_axis_system_off", &options::show_axis_system, 0),
      sets("axis_label", &options::axis_label, 1),
      sets("axis_label_off", &options::axis_label, 0),
      sets("zema_fixup", &options::zema_fixup, 1),
      {.forms = {"plm_connect"}, .value = value_kind::required,
       .act = fx::takes([](options& o, std::string_view v) { o.plm_connect = std::string(v); })},
  };
  return chain;
}

void run_write_settings_pass(translator_options& options, std::span<const std::string_view> words,
                             std::size_t first) {
  // Runs the write-settings chain over the words from position `first`, writing into `options`.
  run_pass<translator_options>(import_write_settings_chain(), nullptr, options, words, first);
}
