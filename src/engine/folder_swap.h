#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A fresh temporary folder beside `target` (".<target's name>.XXXXXX", in
// the same file system, so that it can take the target's place by a rename).
// Empty, with the reason in `error`, when it cannot be made.
std::filesystem::path makeFolderBeside(const std::filesystem::path& target, std::string& error);

// Puts the folder `fresh` in the place of `target` and removes what `target`
// held, so that a reader (or a run killed at any moment) finds either the
// old folder or the new one whole. On Linux the two trade places in one
// rename; where the file system cannot, `target` is moved aside first, so
// that for a moment there is no folder at all, never a mixed one. With
// `flushToDisk` the folder holding both is flushed, so the exchange
// survives a power loss too. False, with the reason, when the folders could
// not trade places; `target` is then as it was.
bool replaceFolder(const std::filesystem::path& fresh, const std::filesystem::path& target, std::string& error,
                   bool flushToDisk = true);

// Removes the temporary folders that makeFolderBeside made for `target` and
// that nobody put in place: left by a run that ended mid-way. Returns how
// many went.
int removeFoldersLeftBeside(const std::filesystem::path& target);

}  // namespace engine
