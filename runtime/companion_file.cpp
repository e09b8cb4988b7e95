/*
 * Maps a stream or device name to its base name in the temporary folder; any other file keeps its
 * name.
 */
#include "runtime/companion_file.h"

#include "port/path.h"
#include "port/resolve_name.h"
#include "port/stream_name.h"

std::string companion_base(const std::string& file, const std::string& temp_folder) {
  if (!port::is_stream_name(file) && !port::resolve_name(file).device) return file;
  return port::join_path(temp_folder, port::base_name(file));
}
