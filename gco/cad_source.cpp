// The source-system attribute of the first design entity.
#include "gco/cad_source.h"

#include <cstring>

#include "gco/attributes.h"
#include "gco/gco_model.h"
#include "runtime/banner.h"
#include "runtime/progress.h"

namespace {

/// The program's own source-system character: the one after the six-character prefix.
char program_source_character() {
  // The program code's seventh character (index 6); a code of six characters or fewer gives '\0',
  // which base62_value turns into -1, so a read-leg code of 10 is then left as it is.
  return g_program_code.size() > 6 ? g_program_code[6] : '\0';
}

/// The display form of a few system names; every other name stays as it is.
const char* display_name(const std::string& name) {
  // Only these four names are mapped; for any other name the returned pointer is the buffer of
  // `name` itself, which stays valid only while that string lives unchanged.
  static const struct {
    const char* name;
    const char* display;
  } forms[] = {{"ug", "NX"}, {"catia5", "CatiaV5"}, {"catia6", "3D Experience"}, {"proe", "Creo"}};
  for (const auto& f : forms) {
    if (name == f.name) return f.display;
  }
  return name.c_str();
}

}  // namespace

int32_t base62_value(char code) {
  if (code >= '0' && code <= '9') return code - '0';
  if (code >= 'a' && code <= 'z') return code - 'a' + 10;
  if (code >= 'A' && code <= 'Z') return code - 'A' + 36;
  return -1;
}

char base62_character(int32_t code, char fallback) {
  if (code < 0) return fallback;
  if (code <= 9) return static_cast<char>('0' + code);
  if (code <= 35) return static_cast<char>('a' + code - 10);
  // Codes 36 and up count on from 'A': 36 gives 'A', 61 gives 'Z'.
  return static_cast<char>(static_cast<unsigned char>('A' + static_cast<int64_t>(code) - 36));
}

void cad_system_name(char code, int32_t underscore, std::string& out) {
  out = underscore != 0 ? "_" : "";
  std::string name;
  system_code_name(code, name);
  // The renaming comes before the lower-casing, so "DirectModel" ends as "jt" rather than
  // "directmodel"; every other name is only lower-cased.
  if (name == "DirectModel") {
    name = "jt";
  } else if (name == "Parasolid") {
    name = "ps";
  } else if (name == "ProductView") {
    name = "pview";
  }
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  out += name;
}

void add_cad_source(gco_entity* slot, int32_t* read_leg_code) {
  if (slot == nullptr || read_leg_code == nullptr) return;
  const char own = program_source_character();
  // Only the value 10 is replaced by the program's own digit: with own character 'b' the code
  // becomes 11; an unusable own character leaves 10.
  if (*read_leg_code == 10) {
    const int32_t value = base62_value(own);
    if (value >= 0) *read_leg_code = value;
  }
  attributes* list = slot->attributes;
  if (list == nullptr) return;
  bool has_source = false;
  // The scan does not stop early: the last integer read-leg attribute wins, and a text source
  // attribute anywhere in the list prevents the addition.
  for (int32_t k = 0; list->entries != nullptr && k < list->count; ++k) {
    const attribute& a = list->entries[k];
    if (a.value_type == 'i' && a.id == attribute_id_read_leg_code && a.value_count >= 1 && a.values != nullptr) {
      *read_leg_code = a.values[0].i;
    }
    if (a.value_type == 't' && a.id == attribute_id_cad_source) has_source = true;
  }
  if (has_source) return;
  std::string name;
  // A negative code falls back to the program's own character: code 11 gives 'b', code -1 gives
  // `own`.
  cad_system_name(base62_character(*read_leg_code, own), 0, name);
  attribute_value_arg value;
  value.t = display_name(name);
  // The list is passed by address so the merge routine may replace it; `name` is still in scope
  // here, which keeps the pointer from display_name valid.
  merge_system_attribute(&slot->attributes, 'c', attribute_id_cad_source, "CAD_SOURCE", 't', value);
}
