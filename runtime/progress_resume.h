#pragma once
// An XML progress file that a run appends to: the document of the earlier runs, made
// ready to take this run's lines so that the file stays one well-formed document.
//
// The earlier document's closing tag goes, and so does a line that an earlier run left
// unfinished (killed while writing): what the complete lines leave open (a start tag,
// elements inside the root) is closed. A file that is no progress document of this kind
// (other text, a second root, markup that cannot be closed at a line end) is moved aside
// and the run begins a new document.
#include <cstdint>
#include <functional>
#include <string>

/// What became of the earlier file, and what the run writes first when it appends.
struct resumed_progress {
  bool begin_anew = false;  ///< the run writes the XML declaration and the root first
  std::string repair;       ///< text to append first: what closes the unfinished markup
  bool unfinished = false;  ///< the earlier run left its last line or its markup unfinished
  std::string moved_to;     ///< the name the file was moved aside to (empty: not moved)
};

/// Makes the regular file at `path` ready for appending as said above; a name that
/// `may_take` refuses is never used to move the file aside. Anything at `path` that is no
/// regular file is left as it is, and so is a file that cannot be cut or moved aside (it
/// is then appended to as it is).
resumed_progress resume_xml_progress(const std::string& path, const std::function<bool(const std::string&)>& may_take);
