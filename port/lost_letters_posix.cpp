/*
 * A POSIX name keeps every byte, so the words pass through as main got them and no name ever holds
 * a lost letter.
 */
#include "port/lost_letters.h"

namespace port {

std::vector<std::string> words_as_read(int argc, char** argv) { return {argv, argv + argc}; }

bool holds_lost_letter(std::string_view) { return false; }

std::string lost_letter_folder(std::string_view) { return std::string(); }

}  // namespace port
