/*
 * Turns caaimport's command words into import_settings through a static keyword chain, then turns
 * those settings into ordered name/value option lists for the output document. "debug", unmatched
 * words other than the program name, and progress_file or cad_prop_map_file standing last are
 * recorded by index in pass_through, and each becomes an "argvN" option. The input and output fall
 * back to the second and third words when no keyword gave them.
 */
#include "caabatch/caaimport/import_settings.h"


#include "caabatch/caa_words.h"
#include "runtime/text_number.h"

namespace {

using fx = effects<import_settings>;
constexpr spelling listed = spelling::listed;
constexpr value_kind required = value_kind::required;
constexpr value_kind optional = value_kind::optional;

// s.at holds the index of the keyword being scanned, so the keyword's own position is recorded.
void pass_on(import_settings& s) { s.pass_through.push_back(static_cast<int>(s.at)); }

// A text that takes the next word; standing last, the keyword is handed on as a word.
keyword_effect<import_settings> text_or_pass_on(CATUnicodeString import_settings::*field) {
  // With no following word, the keyword itself is handed on and its value is reported unused. For
  // example, "progress_file" as the seventh and last word becomes index 7.
  return [field](import_settings& s, const keyword_use& u) {
    if (!u.has_value()) {
      pass_on(s);
      return value_use::unused;
    }
    s.*field = std::string(u.value());
    return value_use::used;
  };
}

// A reading switch: which of B-rep only, B-rep preferred and read tessellation it sets.
struct brep_choice {
  // One flag each for read_brep_only, read_brep_pref and read_tess.
  int only, pref, tess;
};
keyword_effect<import_settings> brep_switch(brep_choice c) {
  // Each switch overwrites all three flags, so the last switch wins: "read_brep_only read_tess"
  // leaves only read_tess set.
  return fx::sets([c](import_settings& s) {
    s.brep_only = c.only;
    s.brep_pref = c.pref;
    s.read_tess = c.tess;
  });
}

const keyword_chain<import_settings>& import_words() {
  static const keyword_chain<import_settings> chain{
      {.forms = {"-i"}, .spell = listed, .value = required,
       .act = fx::takes([](import_settings& s, std::string_view v) {
         s.input = std::string(v);
         s.input_given = true;
       })},
      {.forms = {"read_pmi"}, .spell = listed, .act = fx::sets([](import_settings& s) { s.read_pmi = 1; })},
      {.forms = {"no_read_pmi", "no_pmi", "disable_pmi"}, .spell = listed,
       .act = fx::sets([](import_settings& s) { s.pmi_off = 1; })},
      {.forms = {"-o3dxml", "-o"}, .spell = listed, .value = required,
       .act = fx::takes([](import_settings& s, std::string_view v) {
         s.output = std::string(v);
         s.output_given = true;
       })},
      {.forms = {"read_brep_only"}, .spell = listed, .act = brep_switch({1, 0, 0})},
      {.forms = {"read_brep_pref"}, .spell = listed, .act = brep_switch({0, 1, 0})},
      {.forms = {"read_tess"}, .spell = listed, .act = brep_switch({0, 0, 1})},
      {.forms = {"write_tess"}, .spell = listed, .act = fx::sets([](import_settings& s) { s.write_tess = 1; })},
      {.forms = {"fine_tristrips"}, .spell = listed, .act = fx::sets([](import_settings& s) {
         // Clears both B-rep flags but leaves read_tess unchanged.
         s.brep_only = 0;
         s.brep_pref = 0;
         s.fine_tristrips = 1;
       })},
      {.forms = {"progress_file"}, .spell = listed, .value = optional,
       .act = text_or_pass_on(&import_settings::progress)},
      {.forms = {"ZEMA_JT_BREP_QUERIED"}, .spell = listed,
       .act = fx::sets([](import_settings& s) { s.brep_queried = 1; })},
      {.forms = {"cad_prop_map_file"}, .spell = listed, .value = optional,
       .act = text_or_pass_on(&import_settings::property_map)},
      {.forms = {"debug"}, .spell = listed, .act = fx::sets([](import_settings& s) {
         s.debug_word = 1;
         // The flag is set and the word is still handed on to the output document.
         pass_on(s);
       })},
      {.forms = {"pmi_color"}, .spell = listed, .value = required,
       .act = fx::takes([](import_settings& s, std::string_view v) { s.pmi_color = std::string(v); })},
      {.forms = {"confirm"}, .spell = listed, .value = required,
       .act = fx::takes([](import_settings& s, std::string_view v) { s.confirm = text_integer(v); })},
  };
  return chain;
}

}  // namespace

void scan_import_words(const std::vector<std::string>& words, import_settings& s) {
  // The first callback stores the keyword's index, which pass_on reads. The second records every
  // other unmatched word except index 0, the program name.
  const std::vector<bool> taken = scan_caa_words(
      import_words(), s, words, [&s](std::size_t i) { s.at = i; },
      [&s](std::size_t i) {
        if (i > 0) s.pass_through.push_back(static_cast<int>(i));
      });
  // positional_word consults taken, so a keyword's value is never used as a path.
  if (!s.input_given) s.input = positional_word(words, taken, 1);
  if (!s.output_given) s.output = positional_word(words, taken, 2);
}

void build_conversion_options(const import_settings& s, const std::vector<std::string>& words,
                              const CATUnicodeString& temp_dir, CATListValCATUnicodeString& names,
                              CATListValCATUnicodeString& values, void (*put_progress_env)(const import_settings&)) {
  auto add = [&](const CATUnicodeString& name, const CATUnicodeString& value) {
    names.Append(name);
    values.Append(value);
  };
  const bool tessellated = s.fine_tristrips || s.read_tess || s.write_tess;
  // brep_pref starts at 1, so a run with no reading switch still gets "read_brep_pref".
  const bool brep_preferred = s.brep_pref || s.brep_queried;
  // Added unconditionally, whether or not the ZEMA_JT_BREP_QUERIED word was given.
  add("ZEMA_JT_BREP_QUERIED", "True");
  add("Geometry_type", tessellated ? "Tessellated" : "Tessellated_From_Exact");
  // The format and tolerance rows appear only when an output is named.
  if (!s.output.empty()) {
    add("Output_data_format", "3dxml");
    add("SURFACEDISTANCETOLERANCE", "0.1");
    add("SURFACEANGULARTOLERANCE", "0.5");
  }
  add("3DXML_MODE", "True");
  add("Generated_data_directory", temp_dir);
  if (s.read_pmi) add("3D_annotations", "True");
  if (s.brep_only) add("read_brep_only", "True");
  if (brep_preferred) add("read_brep_pref", "True");
  // With B-rep preferred, read_tess changes only the geometry type. "read_tess
  // ZEMA_JT_BREP_QUERIED" gives "Tessellated" plus the "read_brep_pref" row alone.
  if (!brep_preferred && s.read_tess) add("read_tess", "True");
  if (!brep_preferred && s.fine_tristrips) add("fine_tristrips", "True");
  add("Coordsys_in_tess_mode", "True");
  add("Convert_axis_system", "True");
  // The caller's hook runs between "Convert_axis_system" and "show_axis_system_off".
  if (put_progress_env) put_progress_env(s);
  add("show_axis_system_off", "True");
  if (!s.property_map.empty()) add("cad_prop_map_file", s.property_map);
  if (!s.pmi_color.empty()) add("pmi_color", s.pmi_color);
  add("single_file", "True");
  // Every "3D_annotations" row is removed after the build, so a PMI-off word beats read_pmi in
  // either order. The loop ends once Locate returns 0.
  if (s.pmi_off) {
    for (int at = names.Locate("3D_annotations"); at != 0; at = names.Locate("3D_annotations")) {
      names.RemovePosition(at);
      values.RemovePosition(at);
    }
  }
  for (int index : s.pass_through) {
    CATUnicodeString number;
    // Each index becomes a name such as "argv5", paired with the word at that index, for example
    // "argv5=debug".
    number.BuildFromNum(index);
    add("argv" + number.text(), words[static_cast<std::size_t>(index)]);
  }
}
