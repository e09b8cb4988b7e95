#pragma once
// An XML progress file that a run appends to: the document of the earlier runs, made
// ready to take this run's lines so that the file stays one well-formed document and no
// byte of the earlier runs is lost.
//
// The file is judged by XML's rules (runtime/xml_progress_scan.h). It is closed in place
// only when the result is one well-formed document that holds every earlier byte: a
// finished document loses its root's end (the end tag, with its line when the line holds
// nothing else, or the '/' of "<ql_progress/>"); a document that an earlier run left
// unfinished (killed while writing) keeps its last line, complete or not, when that line
// ends in an element's text or between the attributes of a start tag, and what is open
// there is closed. Any other file (text, another root, markup that is no well-formed XML,
// a line cut inside a name, a value or a reference) is moved aside whole and the run
// begins a new document.
#include <functional>
#include <string>

/// What became of the earlier file, and what the run writes first when it appends.
struct resumed_progress {
  bool ready = true;        ///< false: the cut, the rewrite or the move aside failed; the file is as it was
  bool begin_anew = false;  ///< the run writes the XML declaration and the root first
  std::string repair;       ///< text to append first: what closes the unfinished markup
  bool unfinished = false;  ///< the earlier run left its last line or its markup unfinished
  std::string moved_to;     ///< the name the file was moved aside to (empty: not moved)
};

/// Makes the regular file at `path` ready for appending as said above. A file moved aside
/// goes to the first free name of "<file>_unfinished", "<file>_unfinished2", ...
/// "<file>_unfinished99" beside it, where <file> is the file that `path` reaches (a link
/// at `path` is followed and stays, leading to where the new document is written): a
/// name where anything stands (a link leading nowhere included), or that `may_take`
/// refuses, is never used. Anything at `path` that is no regular file is left as it is.
resumed_progress resume_xml_progress(const std::string& path, const std::function<bool(const std::string&)>& may_take);
