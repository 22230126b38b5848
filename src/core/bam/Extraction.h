#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/Geometry.h"
#include "support/SafeFile.h"

namespace qv {

class BlockMap;
class Dialogs;

// How a file is taken out of the image: for viewing, for detokenizing, as a program
// file with its start address, or without the start address.
enum class ExtractMode : int {
    View = 0,
    Detokenize = 1,
    Program = 4,
    ProgramWithoutStart = 5,
};

// What extraction does when the file's chain meets damage: a block whose error info
// records a read error, a link to a block the image does not have, a link back into the
// chain. A drive stops there with its error; so does Refuse. Salvage reads on, keeps
// every block that can be read (a damaged block with the bytes the image holds for it)
// and notes each damage. Ask puts the question to the user at the first damage.
enum class DamagePolicy { Refuse, Salvage, Ask };

enum class ExtractStatus {
    Done,      // the whole chain was read, without damage
    Salvaged,  // damage was met and the user asked for what could be read: data holds it
    Refused,   // nothing is to be used (the reason was reported)
};

// One damaged place of a chain.
struct ChainDamage {
    int block = 0;      // the block's place in the chain, from 1 (0: the entry's pointer)
    TrackSector ts;     // the block; for a bad link, the block holding it
    int errorCode = 0;  // the DOS error code of the block, 0 for a link problem
    std::string text;   // what is wrong, in one line
};

struct Extraction {
    ExtractStatus status = ExtractStatus::Refused;
    std::vector<std::uint8_t> data;   // the file's data bytes
    int firstBlockOffset = -1;        // file offset of the first block
    int startAddress = -1;            // the two bytes in front of the data, low byte first
    std::vector<ChainDamage> damage;  // every damage met, in chain order
    std::string report;               // the message shown when status is not Done
};

// Follows the chain of a file row of the block map from the block its directory entry
// names. Every problem is reported through the dialogs with the module "ViewFile".
Extraction extractFile(const BlockMap& map, int row, ExtractMode mode, Dialogs& dialogs,
                       DamagePolicy policy = DamagePolicy::Refuse);

struct ExtractToFileResult {
    Extraction extraction;
    bool written = false;
    ReplaceResult write;
};

// Extracts a file and writes it completely to a new file beside target, which is then
// renamed to target. A write failure shows "ViewFile: Failed to create Tempfile...aborted"
// with the target's path on the next line.
[[nodiscard]] ExtractToFileResult extractToFile(const BlockMap& map, int row, ExtractMode mode,
                                                const std::string& target, Dialogs& dialogs,
                                                DamagePolicy policy = DamagePolicy::Refuse,
                                                const WriteHook& hook = {});

// The name an exported row gets: the chosen file name without its last four
// characters, then "_%03i.PRG" with the row counted from 1.
std::string exportFileName(const std::string& chosenFile, int row);

struct ExportResult {
    int exported = 0;
    int salvaged = 0;      // of those, files written with damage the user let through
    bool stopped = false;  // an extraction failed and ended the export
    std::string message;   // "<n> File(s) Exported to Folder <folder>"
};

// Exports the rows, in list order, as program files (mode Program or
// ProgramWithoutStart) named by exportFileName; an existing file of that name is
// replaced. Shows the closing message.
[[nodiscard]] ExportResult exportFiles(const BlockMap& map, const std::vector<int>& rows,
                                       ExtractMode mode, const std::string& chosenFile,
                                       Dialogs& dialogs,
                                       DamagePolicy policy = DamagePolicy::Refuse);

}  // namespace qv
