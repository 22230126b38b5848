#pragma once

#include <string>
#include <vector>

#include "container/Location.h"

namespace qv {

// The file list of a run as collectFiles makes it, with what each path names: a file
// the folder walk found is known to be one and is not looked up again. A name given
// that is no file or folder of its own but an image inside an archive or a
// sub-directory of an image is kept in `inside` (in the order given), one that names
// nothing in `missing`.
std::vector<Location> collectLocations(const std::vector<std::string>& inputs,
                                       std::vector<std::string>* missing = nullptr,
                                       std::vector<std::string>* notes = nullptr,
                                       bool withMembers = true,
                                       std::vector<Location>* inside = nullptr);

// Each path located where it enters.
std::vector<Location> locateAll(const std::vector<std::string>& paths);

// The locations with every archive replaced by its image members, in the archive's
// order (a compressed image stays as it is when its content is an image). What an
// archive holds that is not listed is appended to notes, when given.
std::vector<Location> withArchiveMembers(std::vector<Location> locations,
                                         std::vector<std::string>* notes = nullptr);

// The names shown for the locations, in their order.
std::vector<std::string> shownPaths(const std::vector<Location>& locations);

// Turns files and folders into the file list of a run: a file is taken as it is, a
// folder gives every file in it and in all its subfolders (each once, under its real
// path, as searchFolderTree walks them). The list is sorted
// alphabetically without regard to letter case; then every archive is replaced by its
// image members (ARCHIVE/MEMBER, in the archive's order), and what an archive holds that
// is not listed goes to `notes` (without WITH_MEMBERS archives are kept as they are). Names that
// exist as neither are returned in `missing`.
std::vector<std::string> collectFiles(const std::vector<std::string>& inputs,
                                      std::vector<std::string>* missing = nullptr,
                                      std::vector<std::string>* notes = nullptr,
                                      bool withMembers = true);

// The save folder of a run started by dropping files and folders (or naming them on
// the command line): the "Path:" option when it is set; otherwise, by the first item
// that exists, a file's folder, the folder itself when it is the only item, or its
// parent folder when several items were given. Ends with a separator; empty when no
// item exists.
std::string dropSaveFolder(const std::vector<std::string>& items, const std::string& pathOption);

// The file list of the images named on the command line, listed as one run: each
// name of an existing file as a full path, in the order given. Folders and names
// that do not exist are left out.
std::vector<std::string> commandLineFiles(const std::vector<std::string>& args);

// The names given on the command line as full paths, in the order given, whatever
// they name (empty names left out): files are listed, folders searched, and the
// others reported with missingPathsMessage.
std::vector<std::string> commandLinePaths(const std::vector<std::string>& args);

// The message about command-line names that are neither a file nor a folder: one
// line, then the names one per line.
std::string missingPathsMessage(const std::vector<std::string>& missing);

// The message about archive members not listed: one line, then the notes.
std::string archiveNotesMessage(const std::vector<std::string>& notes);

// Case-insensitive ordering used for file lists.
bool lessNoCase(const std::string& a, const std::string& b);

}  // namespace qv
