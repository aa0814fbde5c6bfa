#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces `file` with `contents` so that a crash or power loss at any moment
// leaves either the old file or the complete new one, never a truncated mix:
// the bytes go to a temporary in the same folder (rename is only atomic within
// one file system), are flushed to disk, renamed over the file, and the folder
// itself is flushed so the rename survives too. Missing folders are created.
// Returns false with a readable reason in `error` on any failure; the old file
// is then untouched and no temporary is left behind. Without `flushToDisk`
// the replacement is as atomic for every reader but may not outlive a power
// loss: for scratch data that dies with its run anyway.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error, bool flushToDisk = true);

// Flushes a folder's entries (a file made, renamed or removed in it) to the
// disk; false when the system cannot.
bool syncFolder(const std::filesystem::path& folder);

// Removes the temporaries that writes of `file` left behind when their
// process died mid-write (killed, or the power gone). A writer holds a lock on
// its temporary for as long as it writes, so one still being written, by
// another device or process, is left alone. Returns how many went.
int removeAbandonedTemporaries(const std::filesystem::path& file);

}  // namespace engine
