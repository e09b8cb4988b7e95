#pragma once
// The source-system attribute of a GCO file: after the first design entity is read, the
// model's read-leg code is settled from the design's attributes (the integer attribute
// 30313) or from the program's own identity, and a design without a `CAD_SOURCE` text
// attribute (id 30317) gains one that names the source system.
#include <cstdint>
#include <string>

struct gco_entity;

/// The base-62 digit value of a code character ('0'-'9' 0 to 9, 'a'-'z' 10 to 35, 'A'-'Z'
/// 36 to 61); -1 for any other character.
int32_t base62_value(char code);

/// The code character of a read-leg code: 0 to 9 '0' to '9', 10 to 35 'a' to 'z', 36 and
/// above 'A' onwards; `fallback` for a negative code.
char base62_character(int32_t code, char fallback);

/// Writes the lower-case system name of `code` into `out` ("DirectModel" as "jt",
/// "Parasolid" as "ps", "ProductView" as "pview"), after a '_' when `underscore` is not 0.
void cad_system_name(char code, int32_t underscore, std::string& out);

/// Settles `*read_leg_code` from the program code and the design's attributes, and adds
/// the `CAD_SOURCE` attribute to a design that has attributes but none of that name.
/// Failures of the attribute routines are reported by them and leave the attributes as
/// they were.
void add_cad_source(gco_entity* slot, int32_t* read_leg_code);
