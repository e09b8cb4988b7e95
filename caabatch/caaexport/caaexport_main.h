#pragma once
// caaexport's main sequence: one 3DXML file to JT through the CAA 3DXML input document
// and the JT output document, ending with the log post-processing, whose run status is
// the exit code.
//
//   caaexport -i <input.3dxml> -o <output.jt> [progress_file <file>] [debug]
//             [confirm <n>] [words for the output document ...]
//   caaexport <input.3dxml> <output.jt> ...
//   caaexport ql_cfile <file or folder holding ql_cfile.Ei>

/// Runs one conversion; returns the exit code.
int caaexport_main(int argc, const char* const* argv);
