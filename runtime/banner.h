#pragma once
// Fixed-layout output at the start of a run: the banner box with the date, the input
// rows and the progress-file path; the system-information lines; the entity-mask table;
// and the names of the systems that one code character stands for.
#include <array>
#include <string>
#include <vector>

/// Display settings that the option parsers fill and the banner and option table read.
struct display_settings {
  int viewer = 0;      ///< 1: the banner's viewer-mode title and layout
  int print_mask = 0;  ///< 0 no mask table, 1 the entity-mask table, 2 also the layer grid
};
extern display_settings g_display;

/// Entity-mask states (0 OFF, otherwise ON) and layer states shown by the mask table.
struct entity_mask_state {
  enum kind {
    point, line, arc, conic, comp_crv, face, solid, csg, axis, brep, dpoint, dline, dcircle,
    daxis, dellipse, dparabola, dhyperbola, pipe, draw, view, isol, dcurve, dimension, dtext,
    text, skin, cst, gpr, str, group, kind_count
  };
  std::array<int, kind_count> state{};
  int curve_mask = 0;    ///< bit 0 the kind, bit 1 its B-spline form, bit 2 its NURBS form
  int surface_mask = 0;  ///< likewise for surfaces
  std::array<int, 1025> layer{};
};
extern entity_mask_state g_entity_mask;

/// One input row of the banner: a name and its value.
struct banner_row {
  std::string name;
  std::string value;
};

/// The owner line printed first inside the banner box.
extern const char* const banner_owner_line;

/// Prints the banner on the console and at the top of the progress file (the ql_header
/// element in XML form). The progress file must be open when its XML form is in use.
void print_banner(const std::string& source, const std::string& source_qualifier,
                  const std::string& target, const std::string& target_qualifier,
                  const std::string& version, const std::vector<banner_row>& rows);

/// Prints the system-information lines (progress file when open, else console).
void print_system_info();

/// Prints the entity-mask table (and with print_mask 2 the layer grid) on the option channel.
void print_mask_table();

/// Appends the name of the system that `code` stands for to `out` ('+' appends nothing,
/// an unknown character "Undefined").
void system_code_name(char code, std::string& out);

/// The date as the C library's asctime writes it: 24 characters and a newline.
std::string asctime_text(long long seconds_since_epoch);
