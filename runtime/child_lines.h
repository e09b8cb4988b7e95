#pragma once
// The lines that a child appended to an XML progress file while the parent lent it, made
// fit to stand in the parent's document: the child's closing tags go, and every other
// byte stays, but for a character that XML does not allow, which becomes a blank with a
// console line, and a line that is not UTF-8, which is taken in the narrow encoding (as
// `write_xml_element` takes its texts). Only what the child appended is read: the bytes
// before it are the parent's own, which hold neither.
//
// The file is changed in place, never replaced: it is cut back where the first line that
// changes begins, and the lines from there on, filtered, are appended from a copy written
// beside it first. A file cut so is the parent's document up to a line end, which the
// next run's judgement closes whole, should the run end before the copy is appended.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

/// The child's lines of a progress file, as `filter_child_lines` found them.
struct child_lines {
  bool read = false;        ///< every byte up to the end was read, and the copy written
  std::uint64_t cut = 0;    ///< where the first line that changes begins; the end when none does
  bool copied = false;      ///< the copy holds the filtered lines from `cut` on (else they all go)
};

/// Reads the bytes of the file `in` from byte `from` to byte `size` line by line (the
/// child's lines). The lines that stay as they are are passed over; the filtered lines
/// from the first that changes on are written to the stream that `make_copy` opens, called
/// once, when the first byte is to be written (NULL: no copy could be made). A line of
/// plain ASCII that holds no closing tag stays as it is; one longer than a read piece is
/// not held in memory but read again where it is written, so that memory does not grow
/// with it. `in` stays open and owned by the caller.
child_lines filter_child_lines(std::FILE* in, std::uint64_t from, std::uint64_t size,
                               const std::function<std::FILE*()>& make_copy);

/// When no copy can be made: cuts off the closing tags (and blanks) at the end of the
/// first `size` bytes of the file at `path`, so that what the parent appends next stays
/// inside the document. True when the file ends without them afterwards.
bool cut_trailing_closing_tags(const std::string& path, std::uint64_t size);
