#pragma once
// The progress file and its message channels.
//
// Every run leaves a progress file: plain text lines, or an XML document of "ql_"
// elements. Messages reach it through channels, each with its own switch, its own list
// of recognised prefixes and its own XML element. The file is written live and flushed
// after every message (a log's copy once, at its end); while a child program appends to it the stream is closed.
//
// The printf-style channels take a format and its arguments. A text that was not written
// by the program itself (a copied log line, a path) goes through `msg_text`, which uses it
// as the message and never as a format. Every message, formatted, shows the texts of
// `hidden` as eight asterisks; a copied line that is cut into pieces is hidden whole
// before it is cut (`hidden_pieces`).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if defined(__MINGW32__)
// MinGW's C++ runtime formats with its own C99 printf, not the system one.
#define QL_PRINTF(fmt_index, first_arg) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt_index, first_arg)))
#elif defined(__GNUC__)
#define QL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QL_PRINTF(fmt_index, first_arg)
#endif

/// The XML section now open in the progress file.
enum xml_section_kind : int {
  xml_section_none = 0,
  xml_section_header = 1,  ///< the banner's ql_header (and plmimport's write-log copy)
  xml_section_options = 3, ///< the option table's ql_options
  xml_section_read_leg = 4 ///< the read leg's ql_read_leg
};

/// The progress stream, its path and form, and the channel switches (one per process).
struct progress_state {
  std::FILE* stream = nullptr;  ///< open progress file, or none
  std::string path;             ///< progress-file path
  int append = 0;               ///< 1: open the existing file for appending
  int progress_xml = 0;         ///< 1: XML form
  int xml_section = xml_section_none;
  int last_shown = 0;           ///< switch value seen by the latest channel call
  int classify = 0;             ///< 1: text lines get the channel's canonical prefix
  int header = 1;
  int footer = 1;
  int errors = 1;
  int warnings = 1;
  int info = 1;
  int debug = 0;
  int options = 1;
  int readents = 1;
  int screenprint = 1;
  int progress_bar = 0;         ///< 0 off, 1, 11 (read marker pending) or 21
  int write_failed = 0;         ///< 1: the file stopped accepting writes; the stream stays closed
  /// Texts that every message of the channels and of the console shows as eight asterisks
  /// (runtime/secrets.h): the connection file's secrets, once the front end has read them.
  std::vector<std::string> hidden;
};

/// Completion code (the exit code), read and write status of a run.
struct completion_state {
  int completion_code = 0;
  int read_status = 0;
  int write_status = 0;
  int message_shown = 0;
};

extern progress_state g_progress;
extern completion_state g_completion;

/// The program's 10-character identity, such as "716c78Yir0"; characters 6 and 7 name
/// the default progress file.
extern std::string g_program_code;

/// Sets the channel switches and flags to their initial values (path and stream are
/// left as they are).
void progress_defaults();

/// Fills `g_progress.path` with the default progress-file path.
void progress_file_path();

/// Opens the progress stream on `g_progress.path`: 0, or -1 with console lines (none
/// when a stop request ended the wait for a reader of a pipe there: the caller says the
/// stop, `report_stop`). A path
/// that is another file of the run's register is not opened ("Error - progress file ...
/// is the ... - not written" on the console); once open, the progress file and its copy
/// (`progress_copy_path`) are entered into the register. An XML file appended to is made
/// ready first (`resume_xml_progress`); it is never moved aside to a file of the register
/// or to one of `later_files`, the files the run writes once the progress file is open.
/// A file that cannot be made ready is not appended to: "(permissions ?)", as for a file
/// that does not open.
int open_progress_file(const std::vector<std::string>& later_files = {});

/// The copy of the progress file that the hand-over writes beside it: its path and "_tmp".
std::string progress_copy_path();

/// Channel writers: one message to the progress file; each returns its switch.
int msg_info(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_error(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_warning(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_debug(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_read(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_option(const char* fmt, ...) QL_PRINTF(1, 2);
int msg_header(const char* fmt, ...) QL_PRINTF(1, 2);

/// False when a call of a channel whose switch is `sw` would change nothing: the switch
/// is off and so was the latest channel call's (which silences `msg_plain`). Hot paths
/// test it to skip the call.
inline bool msg_would_act(int sw) { return sw != 0 || g_progress.last_shown != 0; }

/// The same for `msg_read`, which also writes the progress-bar marker once.
inline bool msg_read_would_act() {
  return msg_would_act(g_progress.readents) || g_progress.progress_bar == 1 ||
         g_progress.progress_bar == 11;
}

/// One plain line, written only while the channel used just before it was on.
void msg_plain(const char* fmt, ...) QL_PRINTF(1, 2);

/// One message on standard output; returns the screenprint switch.
int msg_screen(const char* fmt, ...) QL_PRINTF(1, 2);

/// The prefixed channels, for `msg_text`.
enum class channel { info, error, warning, debug, read, option, header };

/// Writes `text` on `ch` exactly as the printf-style writer would write a format without
/// directives: prefixes are recognised in it, but it is never interpreted as a format.
int msg_text(channel ch, const std::string& text);

/// One XML element "<ql_kind> text </ql_kind>" on the stream, escaped. `text` is in the
/// system's narrow encoding and becomes UTF-8 once (`port::narrow_to_utf8`): on POSIX a
/// well-formed UTF-8 sequence stays as it is and any other byte is taken as Latin-1; on
/// Windows each byte is a character of the ANSI code page. A character that XML does not
/// allow (a control character but TAB, LF and CR; U+FFFE, U+FFFF) becomes a blank, with
/// the console line "Invalid character code \"<code>\" found in <text>" (`xml_text`).
void write_xml_element(std::string_view kind, std::string_view text);

/// `value` as an XML attribute value: escaped, UTF-8 and the characters that XML does not
/// allow as blanks as in `write_xml_element` (without the console line).
std::string xml_attribute_text(std::string_view value);

/// The UTF-8 form of a Latin-1 text.
std::string latin1_to_utf8(std::string_view text);

/// The UTF-8 form of a text of the Windows code page 1252: the bytes 0x80 to 0x9F as the
/// characters that code page gives them (the euro sign, the curly quotes, S and Z with caron, OE, ...), the
/// five it leaves unassigned and the bytes from 0xA0 as the Latin-1 characters of their
/// values.
std::string cp1252_to_utf8(std::string_view text);

/// XML form only: opens the read-leg section.
void open_read_leg_section(const std::string& name, const std::string& version);

/// XML form only: closes the read-leg section.
void close_read_leg_section();

/// Writes `text` and a newline to `file`; the print's result.
int write_text_line(std::FILE* file, const std::string& text);

/// Closes `file`: 0, or -1 with "Error in close of text file" on the progress stream.
int close_text_file(std::FILE* file);

/// Writes `text` directly to the progress stream (outside every channel) and flushes it;
/// nothing while the stream is closed.
void progress_put(std::string_view text);

/// While one lives, what the messages write is gathered and goes to the progress stream in
/// blocks of 64 kB, without a flush each; the rest is written and flushed when the last one
/// ends (or the stream is closed): the copy of a log, whose long lines are many pieces,
/// holds one.
class progress_flush_hold {
 public:
  progress_flush_hold();
  ~progress_flush_hold();
  progress_flush_hold(const progress_flush_hold&) = delete;
  progress_flush_hold& operator=(const progress_flush_hold&) = delete;
};

/// Closes the progress stream (the run's end, or a child about to append to the file).
void close_progress_stream();

// A write, flush or close of the progress stream that fails (a full disk, a size limit)
// is a progress-file failure: "Failed To Write Progress File [path]" goes to standard
// error once, the stream is closed for the rest of the run and `write_failed` is set.

/// The progress file stopped accepting writes: "Failed To Write Progress File [path]" goes
/// to standard error once, the stream is closed for the rest of the run and
/// `write_failed` is set.
void progress_file_failed();

/// When the progress file stopped accepting writes, the run ends as one whose progress
/// file could not be opened: read status -999, write status 0, completion code 2.
void settle_progress_failure();

/// What became of the progress file when a child had appended to it in XML form.
enum class closing_tags_result {
  rewritten,       ///< the child's closing tags are gone (or there were none)
  left_alone,      ///< not a regular file (a device, a pipe), or the file had failed: untouched
  copy_failed,     ///< the "_tmp" copy could not be made; closing tags at the file's end were cut off in place
  replace_failed,  ///< the file was cut back but the copy could not be appended; it stays as the "_tmp" file
};

/// After a child appended to the file in XML form: removes the child's closing tags
/// ("</ql_progress>"; a line left blank by that goes) and keeps every other byte, but for
/// a character that XML does not allow, which becomes a blank with a console line, and a
/// line that is not UTF-8, which is taken in the narrow encoding (as `write_xml_element`
/// takes its texts). Only a regular file is rewritten, and only the bytes it held when the
/// call began from byte `handed_over_size` on, the size it had when it was handed over to
/// the child (all of them when it is shorter now). The file is changed in place
/// (runtime/child_lines.h): cut back where the first line that changes begins, then the
/// filtered lines from there on, written to the "_tmp" copy beside it first, are appended;
/// a link, other names (hard links) and what the file grants stay as they are.
closing_tags_result drop_child_closing_tags(std::uint64_t handed_over_size = 0);

/// Reports on the error channel what went wrong in `drop_child_closing_tags` (nothing for
/// `rewritten` and `left_alone`); a copy whose name is another file of the run's register
/// is said with "Error - progress copy <path> is the <role> <path> - not written" first.
/// Called once the stream is open again.
void report_closing_tags_result(closing_tags_result result);

/// Reopens the progress stream for appending when the file exists: 0, or -1 (also after
/// the file stopped accepting writes).
int reopen_progress_file();
