#include "runtime/progress_resume.h"

#include <array>
#include <optional>
#include <string_view>

#include "port/files.h"
#include "port/resolve_name.h"
#include "runtime/xml_progress_scan.h"

namespace {

// What the file holds; not a document when it cannot be read to its end.
progress_scan_result scan(const std::string& path) {
  progress_scan s;
  port::unique_file in(port::open_file(path, "rb"));
  if (!in) return progress_scan_result{};
  std::array<char, progress_scan::read_piece> buf;
  for (std::size_t got; (got = std::fread(buf.data(), 1, buf.size(), in.get())) > 0;)
    if (!s.take(std::string_view(buf.data(), got))) return s.result();
  if (std::ferror(in.get())) return progress_scan_result{};
  return s.result();
}

// A finished document: its root's end goes, every other byte stays.
resumed_progress reopen_finished(const std::string& path, const progress_scan_result& d) {
  resumed_progress r;
  if (!d.blanks_after_root_end) {
    // Comments or processing instructions follow the root: the end becomes blanks in
    // place and they stand inside the root.
    r.ready = port::overwrite_file_bytes(path, d.root_end_begin,
                                         std::string(d.root_end_end - d.root_end_begin, ' '));
    if (!d.ends_with_line_end) r.repair = "\n";
    return r;
  }
  if (d.empty_root) {
    // "<ql_progress/>" becomes "<ql_progress>".
    r.ready = port::truncate_file(path, d.root_end_begin);
    r.repair = ">\n";
    return r;
  }
  // The end tag goes with the blanks after it, and with its line when that holds nothing
  // else.
  const std::uint64_t cut = d.blanks_before_root_end ? d.root_end_line : d.root_end_begin;
  r.ready = port::truncate_file(path, cut);
  if (!d.blanks_before_root_end) r.repair = "\n";
  return r;
}

// An open document: the start tag left open ends (the root's as a start tag, any other as
// an empty element) and so does every element in the root; the run closes the root.
resumed_progress close_open(const progress_scan_result& d) {
  resumed_progress r;
  const bool root_tag = d.in_start_tag && d.open.size() == 1;
  std::string parts;
  if (d.in_start_tag) parts += root_tag ? ">\n" : "/>\n";
  const std::size_t still_open = d.open.size() - (d.in_start_tag && !root_tag ? 1 : 0);
  for (std::size_t i = still_open; i-- > 1;) parts.append("</").append(d.open[i]).append(">\n");
  r.repair = parts.empty() && !d.ends_with_line_end ? std::string("\n") : parts;
  r.unfinished = !d.ends_with_line_end || d.in_start_tag || d.open.size() > 1;
  return r;
}

// The first free name for the file `file` moved aside.
std::optional<std::string> aside_name(const std::string& file,
                                      const std::function<bool(const std::string&)>& may_take) {
  for (int n = 1; n <= 99; ++n) {
    std::string name = file + "_unfinished" + (n == 1 ? std::string() : std::to_string(n));
    if (!port::path_exists(name) && !port::is_symbolic_link(name) && may_take(name)) return name;
  }
  return std::nullopt;
}

}  // namespace

resumed_progress resume_xml_progress(const std::string& path, const std::function<bool(const std::string&)>& may_take) {
  if (!port::regular_file_size(path)) return resumed_progress{};
  const progress_scan_result d = scan(path);
  if (d.document) {
    switch (d.end) {
      case progress_end::empty: {
        resumed_progress r;
        r.begin_anew = true;
        return r;
      }
      case progress_end::prolog: {
        // The declaration and what follows it stay; the root begins.
        resumed_progress r;
        r.repair = std::string(d.ends_with_line_end ? "" : "\n") + "<ql_progress>\n";
        r.unfinished = !d.ends_with_line_end;
        return r;
      }
      case progress_end::open: return close_open(d);
      case progress_end::finished: return reopen_finished(path, d);
      case progress_end::cut: break;
    }
  }
  // No document that can be closed with every byte kept: the file the name reaches goes
  // aside whole, and a new document begins there.
  const std::string file = port::is_symbolic_link(path) ? port::resolve_name(path).path : path;
  resumed_progress r;
  const std::optional<std::string> aside = file.empty() ? std::nullopt : aside_name(file, may_take);
  if (!aside || !port::rename_file_anew(file, *aside)) {
    r.ready = false;
    return r;
  }
  r.begin_anew = true;
  r.moved_to = *aside;
  return r;
}
