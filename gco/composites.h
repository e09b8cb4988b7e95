#pragma once
// Composite records: the composite solid csol (type 30), the detail (type 35) and the
// group (type 45), which are lists of member ids read by one reader, and the ditto
// (type 36), a reference to another entity with a value and a 12-double transform.
//
// Create routines: code 0 or -1 an empty record (the ditto with an identity matrix),
// the record's own code fills it, another code reports error 2 and gives the empty
// record; negative counts are error 2, missing arrays error 7 (NULL); allocation failure
// is error 6 and NULL. The free routines do nothing for a NULL pointer.
#include <cstdint>

struct gco_reader;

struct csol {
  int32_t type;            ///< 30
  int32_t entry_count;     ///< n as read; 0 or below: no entries
  int32_t* entries;        ///< owned; three int32 per entry (room for n + 1 entries)
  int32_t* entry_values;   ///< owned; one int32 per entry (room for n + 1)
  int32_t extra_count;     ///< m as read (0 for record versions below 4); 0 or below: none
  int32_t* extras;         ///< owned; m values; NULL when m <= 0
};

/// The detail (type 35) and the group (type 45).
struct detail {
  int32_t type;            ///< 35 or 45
  int32_t member_count;
  int32_t* members;        ///< owned; member ids; NULL when there are none
};

struct ditto {
  int32_t type;            ///< 36
  int32_t reference;       ///< the id of the repeated entity
  double value;            ///< kept
  double matrix[12];       ///< a 3 x 3 matrix of nine values, then a vector of three
};

enum : int32_t {
  csol_fill = 2800,
  detail_fill = 2700,
  group_fill = 2701,
  empty_group = 2,          ///< 2 or -2: an empty group
  ditto_fill = 2710,
};

csol* create_csol(int32_t code);
/// Code 2800: copies of the n entries (3n values), the n entry values and the m extras;
/// the counts are kept as given, and one of 0 or below copies nothing.
csol* create_csol(int32_t code, int32_t entry_count, const int32_t* entries,
                  const int32_t* entry_values, int32_t extra_count, const int32_t* extras);
void free_csol(csol** record);
/// Payload: version, n, 3n entry values, n entry values; from version 4 on also m and m
/// extras; a count of 0 or below means none. A failed read (or a count larger than the
/// rest of the file) returns -1 without a line and makes no record; a record that cannot
/// be made gives "Error in creation of csol object\n" and -1.
int32_t get_csol(gco_reader* reader, csol** object);

/// Code 0 or -1: an empty detail; 2 or -2: an empty group.
detail* create_detail(int32_t code);
/// Code 2700 (a detail) or 2701 (a group): a copy of the members.
detail* create_detail(int32_t code, int32_t member_count, const int32_t* members);
void free_detail(detail** record);
/// Payload (detail and group): version, n, n member ids. n below 0: no record, 0. A
/// failed member read still makes the record of the members read and returns the read's
/// status; a record that cannot be made gives "Error in creation of detail object\n".
int32_t get_detail(gco_reader* reader, detail** object);
/// The member count of a detail record (the group step of the entity dispatch).
int32_t detail_member_count(const void* record);

/// Code 0 or -1: reference 0, value 0, the identity matrix and a zero vector.
ditto* create_ditto(int32_t code);
/// Code 2710: the reference, the value and the 12 matrix values.
ditto* create_ditto(int32_t code, int32_t reference, double value, const double matrix[12]);
void free_ditto(ditto** record);
/// Payload: version, reference, value, 12 matrix values. A negative reference: no record,
/// 0. A failed matrix read still makes the record (the values not read 0) and returns
/// the read's status.
int32_t get_ditto(gco_reader* reader, ditto** object);
