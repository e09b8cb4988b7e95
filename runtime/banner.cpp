/*
 * Writes the fixed output at the start of a run. The banner title is built from the source and
 * target names; the banner goes to the console and to the progress file, either as star boxes or,
 * in XML form, as a ql_header element. The system lines go to the progress info channel or to the
 * console. The mask table and the optional layer grid go to the option channel. Option parsers
 * fill g_display and g_entity_mask, and this code only reads them; g_progress has its XML section
 * and info flag set for a time and then restored.
 */
#include "runtime/banner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "port/system.h"
#include "runtime/progress.h"

display_settings g_display;
entity_mask_state g_entity_mask;

const char* const banner_owner_line = "PLM batch translators - CAD data exchange";

namespace {

// The box is w + 4 wide, where w is the longer text. Each text line pads with a right-aligned '*'
// so that its closing star lands in the last column. Example: an owner of 10 characters and a
// title of 6 give w = 10 and 14 stars, and the title's star field is 6 wide, so both lines are
// also 14 wide.
void star_box(int (*out)(const char*, ...), const std::string& owner, const std::string& title) {
  const std::size_t w = std::max(owner.size(), title.size());
  const std::string stars(w + 4, '*');
  out("\n");
  out("  %s\n", stars.c_str());
  out("  * %s%*c\n", owner.c_str(), static_cast<int>(w - owner.size() + 2), '*');
  out("  * %s%*c\n", title.c_str(), static_cast<int>(w - title.size() + 2), '*');
  out("  %s\n\n", stars.c_str());
}

// Prints one line on the console and on the header channel.
#define QL_BOTH(...)      \
  do {                    \
    msg_screen(__VA_ARGS__); \
    msg_header(__VA_ARGS__); \
  } while (0)

}  // namespace

// Fixed English names, not the locale's, give the asctime form. The %3d field pads a one-digit day
// with a space, and the modulo keeps an out-of-range tm value inside the tables.
std::string asctime_text(long long seconds) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t = port::local_time(seconds);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[t.tm_wday % 7],
                months[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  return buf;
}

void print_banner(const std::string& source, const std::string& source_qualifier,
                  const std::string& target, const std::string& target_qualifier,
                  const std::string& version, const std::vector<banner_row>& rows) {
  // There are three title forms. In viewer mode, a GCO source gives the target with Write and any
  // other source gives the source with Read; a full translation names both sides and the version.
  const bool viewer = g_display.viewer == 1;
  std::string title;
  if (viewer && source == "GCO")
    title = target + target_qualifier + " Write Version " + version;
  else if (viewer)
    title = source + source_qualifier + " Read Version " + version;
  else
    title = source + source_qualifier + " - " + target + target_qualifier + " Travolex Version " + version;
  const std::string owner = banner_owner_line;

  star_box(msg_screen, owner, title);
  const std::string date = asctime_text(port::now_seconds());

  if (g_progress.progress_xml) {
    // Marks the progress stream as inside the header section until the closing tag below resets
    // it.
    g_progress.xml_section = xml_section_header;
    // The Time attribute drops the newline that asctime_text always ends with; the plain forms
    // print it as it is.
    const std::string stamp = date.substr(0, date.size() - 1);
    progress_put("<ql_header Translator=\"" + xml_attribute_text(title) + "\" Time=\"" + xml_attribute_text(stamp) +
                 "\">\n");
  } else {
    star_box(msg_header, owner, title);
    msg_header("  %s", date.c_str());
    msg_header(" \n");
  }
  msg_screen("  %s", date.c_str());
  msg_screen(" \n");

  // The name column is at least 13 wide, the length of the fixed label Progress File. With g = 13,
  // a 5-letter row name gets 9 spaces before its colon, and Progress File gets 1 space, so both
  // colons land in column 19.
  std::size_t g = 13;
  for (const banner_row& r : rows) g = std::max(g, r.name.size());
  QL_BOTH("  Input \n");
  for (const banner_row& r : rows) {
    // Viewer mode hides every row whose name contains GCO.
    if (viewer && r.name.find("GCO") != std::string::npos) continue;
    QL_BOTH("    %s%*c %s\n", r.name.c_str(), static_cast<int>(g - r.name.size() + 2), ':', r.value.c_str());
  }
  if (!viewer) {
    int width = std::max(1, static_cast<int>(g) - 12);
    QL_BOTH("    Progress File%*c: %s\n", width, ' ', g_progress.path.c_str());
  }
  QL_BOTH(" \n");

  if (g_progress.progress_xml) {
    progress_put("</ql_header>\n");
    g_progress.xml_section = xml_section_none;
  }
  std::fflush(stdout);
}

void print_system_info() {
  if (g_progress.stream) {
    // The info flag is forced to 1 for these two lines and then restored, so the caller's setting
    // is left unchanged.
    const int saved = g_progress.info;
    g_progress.info = 1;
    msg_info("\n");
    msg_info("  System Information   : Windows\n");
    g_progress.info = saved;
  } else {
    msg_screen("\n");
    msg_screen("  System Information   : Windows\n");
  }
}

namespace {

// "ON " is padded to three letters, so ON and OFF rows keep the same width.
const char* on_off(int state) { return state ? "ON " : "OFF"; }

void mask_row(const char* label, int state) {
  char row[128];
  std::snprintf(row, sizeof row, "| %-13s | %s                |                                  |\n", label,
                on_off(state));
  msg_text(channel::option, row);
}

// A zero mask prints only the OFF row; otherwise there is one ON row per set bit. For example,
// mask 5 (bits 0 and 2) prints the plain and NURBS rows.
void mask_family(int mask, const char* plain_off, const char* plain_on, const char* bspline_on,
                 const char* nurbs_on) {
  if (mask == 0) {
    msg_text(channel::option, plain_off);
    return;
  }
  if (mask & 1) msg_text(channel::option, plain_on);
  if (mask & 2) msg_text(channel::option, bspline_on);
  if (mask & 4) msg_text(channel::option, nurbs_on);
}

constexpr const char* rule_line = "+---------------+--------------------+----------------------------------+\n";

}  // namespace

void print_mask_table() {
  using k = entity_mask_state;
  const auto& m = g_entity_mask;
  msg_text(channel::option, "+-Mask-Entity---+-Mask-State---------+----------------------------------+\n");
  mask_row("Point", m.state[k::point]);
  mask_row("Line", m.state[k::line]);
  mask_row("Arc", m.state[k::arc]);
  mask_row("Conic", m.state[k::conic]);
  mask_family(m.curve_mask,
              "| Curve         | OFF                |                                  |\n",
              "| Curve         | ON                 |                                  |\n",
              "| Bspline curve | ON                 |                                  |\n",
              "| Nurbs curve   | ON                 |                                  |\n");
  mask_row("Comp_crv", m.state[k::comp_crv]);
  mask_family(m.surface_mask,
              "| Surface       | OFF                |                                  |\n",
              "| Surface       | ON                 |                                  |\n",
              "| Bspline surf  | ON                 |                                  |\n",
              "| Nurbs surface | ON                 |                                  |\n");
  static const std::pair<const char*, int> rest[] = {
      {"Face", k::face},       {"Solid", k::solid},         {"Csg", k::csg},
      {"Axis", k::axis},       {"Brep", k::brep},           {"Dpoint", k::dpoint},
      {"Dline", k::dline},     {"Dcircle", k::dcircle},     {"Daxis", k::daxis},
      {"Dellipse", k::dellipse}, {"Dparabola", k::dparabola}, {"Dhyperbola", k::dhyperbola},
      {"Pipe", k::pipe},       {"Draw", k::draw},           {"View", k::view},
      {"Isol", k::isol},       {"Dcurve", k::dcurve},       {"Dimension", k::dimension},
      {"Dtext", k::dtext},     {"Text", k::text},           {"Skin", k::skin},
      {"CST", k::cst},         {"GPR", k::gpr},             {"STR", k::str},
      {"COMP_CRV", k::comp_crv}, {"GROUP", k::group}};
  for (const auto& [label, kind] : rest) mask_row(label, m.state[kind]);
  msg_text(channel::option, rule_line);
  if (g_display.print_mask != 2) return;
  // Rows start at 0, 25 and so on up to 1000, which makes 41 rows; the last covers layers 1000 to
  // 1024, the array's final entries. The head shows first + 25, capped at 1025, as its upper
  // bound.
  for (int first = 0; first <= 1024; first += 25) {
    std::string line;
    char head[32];
    std::snprintf(head, sizeof head, "| Layer %3d-%3d |", first, std::min(first + 25, 1025));
    line += head;
    for (int i = 0; i < 25; ++i) {
      const int layer = first + i;
      // A dot instead of a space comes before the 6th, 11th, 16th and 21st layer of a row,
      // splitting it into groups of five.
      line += (i == 5 || i == 10 || i == 15 || i == 20) ? '.' : ' ';
      line += std::to_string(m.layer[layer]);
    }
    line += "     |\n";
    msg_text(channel::option, line);
  }
  msg_text(channel::option, rule_line);
}

namespace {

// The systems that the code characters stand for, in the order '0'-'9', '@'-'Z', 'a'-'z'.
struct system_code {
  char code;
  const char* name;
};
constexpr system_code system_codes[] = {
    {'0', "Iges"},        {'1', "Gco"},          {'2', "Vda"},          {'3', "Step"},
    {'4', "Dxf"},         {'5', "Stl"},          {'6', "Vrml"},         {'7', "Acis"},
    {'8', "Parasolid"},   {'9', "Nastran"},      {'@', "Native"},       {'A', "Autocad"},
    {'B', "Bentley"},     {'C', "Cadds"},        {'D', "DirectModel"},  {'E', "Euclid"},
    {'F', "Femap"},       {'G', "Granite"},      {'H', "Hpme10"},       {'I', "Inventor"},
    {'J', "Jtopen"},      {'K', "Keycreator"},   {'L', "Lxf"},          {'M', "Medusa"},
    {'N', "Nx"},          {'O', "Onespace"},     {'P', "ProE"},         {'Q', "Qlxgco"},
    {'R', "Revit"},       {'S', "SolidWorks"},   {'T', "Thinkdesign"},  {'U', "UG"},
    {'V', "Catia4"},      {'W', "Catia5"},       {'X', "Xcad"},         {'Y', "Catia6"},
    {'Z', "Zw3d"},        {'a', "Alias"},        {'b', "Brlcad"},       {'c', "Cocreate"},
    {'d', "Dwg"},         {'e', "SolidEdge"},    {'f', "Fbx"},          {'g', "Gltf"},
    {'h', "Hoops"},       {'i', "DirectModel"},  {'j', "Jt"},           {'k', "Kompas"},
    {'l', "Lxfview"},     {'m', "Microstation"}, {'n', "Neutral"},      {'o', "Obj"},
    {'p', "ProductView"}, {'q', "Quad"},         {'r', "Rhino"},        {'s', "Sat"},
    {'t', "Topsolid"},    {'u', "U3d"},          {'v', "Visi"},         {'w', "Windchill"},
    {'x', "Xgl"},         {'y', "Spaceclaim"},   {'z', "Zcad"},
};

}  // namespace

// A linear search through the table, whose first match is appended. The '+' code adds nothing at
// all, and a character not in the table, such as '#', appends Undefined.
void system_code_name(char code, std::string& out) {
  if (code == '+') return;
  for (const system_code& s : system_codes) {
    if (s.code == code) {
      out += s.name;
      return;
    }
  }
  out += "Undefined";
}
