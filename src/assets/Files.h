#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Careful file access for what the player or a packager may have put in the
// game's folders: a device, a pipe or a huge file must not hang the game or
// fill its memory, and a failed save must not lose what was saved before.

// Whether `path` is a regular file, or a link to one.
bool isRegularFile(const std::string& path);
// Whether something is at `path` that is no regular file (a pipe, a device,
// a folder): opening it could block or read without end.
bool isSomethingElseThanAFile(const std::string& path);

// The first `limit` bytes of the regular file `path`; nothing when it is
// missing, unreadable or not a regular file.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit);

// Replaces the contents of `path` with `contents` all at once: they are
// written to a new file beside it, which then takes its place, so a failed
// write (a full disk) leaves the old file as it was. A link is written
// through to the file it names. Something that is there but is not a regular
// file, or a file that may not be written, is left alone. On failure returns
// false and says why in `failure`.
bool replaceFileContents(const std::string& path, const std::string& contents,
                         std::string& failure);
