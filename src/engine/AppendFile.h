#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

// Opens a line file (the log, the analytics lines) for appending, creating it when missing. Anything
// that is not a regular file (a FIFO, a device, a folder) is refused without ever blocking on it, with
// the reason in *error. When the file does not end in a line feed (a line torn by a crash or a full
// disk), one is written first, so the next line starts on a line of its own. nullptr when refused.
// A symbolic link there is refused too (O_NOFOLLOW): the game never appends to, or creates, a file
// somewhere else. A file already larger than rotateAtBytes (when not 0) becomes <path>.1, replacing the
// older one, and a new file is started: a year of play keeps at most twice the cap.
std::FILE* OpenAppendFile(const std::string& path, std::string* error, std::uint64_t rotateAtBytes = 0);

}  // namespace engine
