#pragma once
// caaimport's main sequence: one JT file to 3DXML through the JT input document and the
// output document of the document factory, ending with the log post-processing, whose
// run status is the exit code.
//
//   caaimport -i <input.jt> -o3dxml <output.3dxml> [progress_file <file>] [confirm <n>]
//             [debug] [reading switches] [cad_prop_map_file <file>] [pmi_color <colour>]
//             [words for the output document ...]
//   caaimport <input.jt> <output.3dxml> ...

/// Runs one conversion; `envp` is the environment block (null-terminated; may be null).
/// Returns the exit code.
int caaimport_main(int argc, const char* const* argv, const char* const* envp);
