/*
 * Keeps the words and an argv-shaped array of pointers into them, ended by a null pointer.
 */
#include "port/lost_letters.h"

namespace port {

command_words::command_words(int argc, char** argv) : words_(words_as_read(argc, argv)) {
  for (std::string& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
}

}  // namespace port
