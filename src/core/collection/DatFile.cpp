/*
 * Reads a list of known files (a DAT), either the parenthesised text format or XML with a
 * <datafile> root, and hands its header, games and left-out entries to the callbacks of a DatSink.
 * readDatFile looks at the first non-blank character to choose the format: text goes through
 * Tokenizer and TextDatReader, and XML through libxml2's streaming reader in readXmlDat. Both feed
 * one DatBuilder, which checks each rom, merges repeated games, drops repeated files and sends the
 * header at most once, before the first game. A rom past the per-game limit sets the builder's
 * failure; the readers check it after each rom or block and stop.
 */
#include "collection/DatFile.h"

#include <libxml/xmlreader.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "collection/Checksums.h"
#include "collection/Wildcard.h"

namespace qv {
namespace {

// The prefix of every message, e.g. at("a.dat", 12) gives "a.dat:12: ".
std::string at(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

// What both formats share: a rom's fields checked, a game's name checked against the
// ones before it, the header handed on once before the first game.
class DatBuilder {
  public:
    // Only references are kept: the path and the sink must outlive the builder, as the readers'
    // own arguments do.
    DatBuilder(const std::string& path, const DatSink& sink) : path_(path), sink_(sink) {}

    // Marks the header as sent even when the sink has no header callback, so a later call (such as
    // the empty one game() makes) does nothing.
    void header(const DatHeader& h) {
        if (!headerSent_ && sink_.header)
            sink_.header(h);
        headerSent_ = true;
    }

    // A rom's fields as the list gives them (empty: absent). Adds it to the game, or
    // says why it is left out.
    void rom(DatGame& game, int line, const std::string& name, const std::string& size,
             const std::string& crc, const std::string& md5, const std::string& sha1,
             const std::string& status) {
        const auto skip = [&](const std::string& why) {
            if (sink_.skipped)
                sink_.skipped(at(path_, line) + why);
        };
        // Compared with case folded, so "NoDump" also drops the rom, without a skip message.
        if (foldCase(status) == "nodump")
            return;  // known not to exist: nothing to match
        const std::string where = "file '" + name + "' of game '" + game.name + "'";
        if (name.empty())
            return skip("a file of game '" + game.name + "' has no name");
        DatRom r;
        r.name = name;
        r.line = line;
        // from_chars must use up the whole text: "12k", "-1" and a value that overflows the type
        // are all skipped.
        const char* end = size.data() + size.size();
        if (size.empty())
            return skip(where + " has no size");
        const auto parsed = std::from_chars(size.data(), end, r.size);
        if (parsed.ec != std::errc() || parsed.ptr != end || r.size < 0)
            return skip(where + ": the size '" + size + "' is not a number");
        if (!crc.empty()) {
            // The four bytes are put together with the first as the most significant.
            const auto b = parseHex<4>(crc);
            if (!b)
                return skip(where + ": the crc '" + crc + "' is not 8 hex digits");
            r.crc32 = static_cast<std::uint32_t>((*b)[0]) << 24 |
                      static_cast<std::uint32_t>((*b)[1]) << 16 |
                      static_cast<std::uint32_t>((*b)[2]) << 8 | (*b)[3];
        }
        // The parsed optional is stored in r and tested at once; an empty one means the text was
        // not valid hex.
        if (!md5.empty() && !(r.md5 = parseHex<16>(md5)))
            return skip(where + ": the md5 '" + md5 + "' is not 32 hex digits");
        if (!sha1.empty() && !(r.sha1 = parseHex<20>(sha1)))
            return skip(where + ": the sha1 '" + sha1 + "' is not 40 hex digits");
        // A rom with no checksum at all could never be matched.
        if (!r.crc32 && !r.md5 && !r.sha1)
            return skip(where + " has no checksum");
        // Counted only after the checks, so only accepted roms count; going past the limit sets
        // failure_ instead of skipping, and the caller must check failure().
        if (game.roms.size() >= DatLimits::kMaxRomsPerGame) {
            failure_ = at(path_, line) + "game '" + game.name + "' lists more than " +
                       std::to_string(DatLimits::kMaxRomsPerGame) + " files";
            return;
        }
        game.roms.push_back(std::move(r));
    }

    // Takes the game by value; a game whose files were all repeats still reaches the sink, with no
    // roms.
    void game(DatGame&& g) {
        const auto skip = [&](const std::string& why) {
            if (sink_.skipped)
                sink_.skipped(at(path_, g.line) + why);
        };
        if (g.name.empty())
            return skip("a game has no name");
        // A game listed again adds its other files (lists name a release once per
        // form: its tape, its disk); a file it already listed is left out.
        if (games_seen_.insert(std::hash<std::string>{}(g.name)).second)
            ++games_;
        std::vector<DatRom> roms;
        for (DatRom& r : g.roms) {
            // The key is the game name, a NUL and the case-folded file name, so "Disk.d64" and
            // "DISK.D64" in two blocks of one game are the same file; emplace keeps the first
            // line, which the message quotes.
            const auto [it, fresh] = roms_seen_.emplace(
                std::hash<std::string>{}(g.name + '\0' + foldCase(r.name)), r.line);
            if (fresh) {
                roms.push_back(std::move(r));
            } else if (sink_.skipped) {
                sink_.skipped(at(path_, r.line) + "file '" + r.name + "' of game '" + g.name +
                              "' is listed again (first at line " + std::to_string(it->second) +
                              "); the second one is left out");
            }
        }
        // Only the first sighting of each file is handed on.
        g.roms = std::move(roms);
        // Sends an empty header when the list had none before its first game; once sent, this does
        // nothing.
        header({});
        if (sink_.game)
            sink_.game(std::move(g));
    }

    int games() const { return games_; }
    // A limit broken inside rom(): the whole list fails.
    const std::string& failure() const { return failure_; }

  private:
    const std::string& path_;
    const DatSink& sink_;
    bool headerSent_ = false;
    int games_ = 0;
    // Hashes of the game names, and of each game's file names with their lines: a list
    // of a million files keeps these, not the names.
    std::unordered_set<std::size_t> games_seen_;
    std::unordered_map<std::size_t, int> roms_seen_;
    std::string failure_;
};

// ---- the text format ----

struct Token {
    // End also stands for a failed read; Tokenizer::next tells the two apart through its result.
    enum Kind { End, Open, Close, Word } kind = End;
    std::string text;
    int line = 0;
};

// Words, "quoted texts" and parentheses, read from a file in pieces.
class Tokenizer {
  public:
    Tokenizer(std::FILE* f, const std::string& path) : file_(f), path_(path) {}

    // False with error for a broken token (an unclosed quote, a word too long, a file
    // that cannot be read).
    bool next(Token& t, std::string& error) {
        // Skips blanks, counting newlines so that a token gets the line it starts on.
        int c;
        do {
            c = get();
            if (c == '\n')
                ++line_;
        } while (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v');
        t.text.clear();
        t.line = line_;
        // getc gives EOF both at the end and on a read error; readOk turns the latter into an
        // error.
        if (c == EOF) {
            t.kind = Token::End;
            return readOk(error);
        }
        if (c == '(' || c == ')') {
            t.kind = c == '(' ? Token::Open : Token::Close;
            return true;
        }
        t.kind = Token::Word;
        // A quoted text has no escapes and must close on its line; "" gives a Word with empty
        // text.
        if (c == '"') {
            for (;;) {
                c = get();
                if (c == EOF || c == '\n') {
                    error = at(path_, t.line) + "a quoted text is not closed on its line";
                    // Always false; when the stream had a read error, the read message replaces
                    // the one above.
                    return readOk(error) && false;
                }
                if (c == '"')
                    return true;
                if (!append(t, static_cast<char>(c), error))
                    return false;
            }
        }
        // A bare word runs up to a blank, a parenthesis or a quote.
        for (;;) {
            if (c == 0) {
                error = at(path_, line_) + "a NUL byte: this is no text DAT file";
                return false;
            }
            if (!append(t, static_cast<char>(c), error))
                return false;
            c = get();
            if (c == EOF || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
                c == '\v' || c == '(' || c == ')' || c == '"') {
                // The character that ended the word is pushed back so the next call sees it:
                // "name(x" gives the word "name" and then Open. A pushed-back newline is counted
                // when it is read again.
                unget(c);
                return true;
            }
        }
    }

    int line() const { return line_; }

  private:
    // Caps each token at kMaxText bytes, so a file with no blanks cannot grow a token without
    // bound.
    bool append(Token& t, char c, std::string& error) {
        if (t.text.size() >= DatLimits::kMaxText) {
            error = at(path_, t.line) + "a word or text longer than " +
                    std::to_string(DatLimits::kMaxText) + " bytes";
            return false;
        }
        t.text += c;
        return true;
    }
    bool readOk(std::string& error) {
        if (std::ferror(file_)) {
            error = path_ + ": cannot read: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // One character of pushback; kNone (-2) differs from EOF and from every byte, so even a
    // pushed-back EOF is returned again.
    int get() {
        if (pushed_ != kNone)
            return std::exchange(pushed_, kNone);
        return std::getc(file_);
    }
    void unget(int c) { pushed_ = c; }

    static constexpr int kNone = -2;
    std::FILE* file_;
    const std::string& path_;
    int line_ = 1;
    int pushed_ = kNone;
};

class TextDatReader {
  public:
    TextDatReader(std::FILE* f, const std::string& path, const DatSink& sink)
        : tokens_(f, path), path_(path), builder_(path, sink) {}

    // The file is a sequence of "word (" blocks; an empty error after a bad start means the tokens
    // were readable but not a block, and the message depends on whether it was the first one.
    bool read(std::string& error) {
        Token t;
        bool first = true;
        for (;;) {
            if (!tokens_.next(t, error))
                return false;
            if (t.kind == Token::End)
                break;
            Token open;
            if (t.kind != Token::Word || !tokens_.next(open, error) || open.kind != Token::Open) {
                if (error.empty()) {
                    error = at(path_, t.line) +
                            (first ? std::string("not a DAT file (it starts with neither"
                                                 " 'clrmamepro (' nor 'game (' nor '<')")
                                   : "expected a block such as 'game (' here");
                }
                return false;
            }
            first = false;
            // Block names have their case folded; "clrmamepro" is the header, "game", "machine"
            // and "resource" are games, and any other block is skipped whole.
            const std::string block = foldCase(t.text);
            bool ok;
            if (block == "clrmamepro")
                ok = header(t.line, error);
            else if (block == "game" || block == "machine" || block == "resource")
                ok = game(t.line, error);
            else
                ok = skipBlock(t.line, error);
            if (!ok)
                return false;
            // A limit broken by a rom ends the whole read with the builder's message.
            if (!builder_.failure().empty()) {
                error = builder_.failure();
                return false;
            }
        }
        if (first) {
            error = at(path_, tokens_.line()) + "not a DAT file (it is empty)";
            return false;
        }
        // A list whose game blocks all lacked a name still passes (sawGame_); only one with no
        // game block at all is refused.
        if (builder_.games() == 0 && !sawGame_) {
            error = at(path_, tokens_.line()) + "not a DAT file (it lists no game)";
            return false;
        }
        return true;
    }

  private:
    // The pairs of a block up to its ")": key word, then a word or a nested block.
    // fields gets the words; nested blocks go to nested (or are skipped when it is
    // empty). The opening line names the block in messages.
    bool pairs(int openLine, const std::function<bool(const std::string&, const Token&)>& field,
               const std::function<bool(const std::string&, int)>& nested, std::string& error) {
        // Keys reach the callbacks with their case folded; the value Token keeps its text as
        // written.
        Token key, value;
        for (;;) {
            if (!tokens_.next(key, error))
                return false;
            if (key.kind == Token::Close)
                return true;
            if (key.kind == Token::End)
                return unclosed(openLine, error);
            if (key.kind == Token::Open) {
                error = at(path_, key.line) + "a '(' where a key was expected";
                return false;
            }
            if (!tokens_.next(value, error))
                return false;
            if (value.kind == Token::End)
                return unclosed(openLine, error);
            if (value.kind == Token::Close) {
                error = at(path_, key.line) + "'" + key.text + "' has no value";
                return false;
            }
            const std::string k = foldCase(key.text);
            if (value.kind == Token::Open) {
                if (!(nested ? nested(k, value.line) : skipBlock(value.line, error)))
                    return false;
            } else if (field && !field(k, value)) {
                return false;
            }
        }
    }

    // Keeps an error already set (such as a read error) rather than reporting the block as
    // unclosed.
    bool unclosed(int openLine, std::string& error) {
        if (error.empty())
            error = at(path_, tokens_.line()) + "the file ends inside the block opened at line " +
                    std::to_string(openLine);
        return false;
    }

    // Words are ignored and depth counts the parentheses: for "a ( b ) c )" depth goes 1, 2, 1, 0.
    bool skipBlock(int openLine, std::string& error) {
        int depth = 1;
        Token t;
        while (depth > 0) {
            if (!tokens_.next(t, error))
                return false;
            if (t.kind == Token::End)
                return unclosed(openLine, error);
            depth += t.kind == Token::Open ? 1 : t.kind == Token::Close ? -1 : 0;
        }
        return true;
    }

    // Unknown keys are ignored and nested blocks are skipped (nested is nullptr).
    bool header(int line, std::string& error) {
        DatHeader h;
        const bool ok = pairs(
            line,
            [&](const std::string& k, const Token& v) {
                if (k == "name")
                    h.name = v.text;
                else if (k == "description")
                    h.description = v.text;
                else if (k == "version")
                    h.version = v.text;
                else if (k == "author")
                    h.author = v.text;
                else if (k == "homepage")
                    h.homepage = v.text;
                return true;
            },
            nullptr, error);
        if (ok)
            builder_.header(h);
        return ok;
    }

    // Set before reading, so even a game block with no name counts for the "lists no game" check.
    bool game(int line, std::string& error) {
        sawGame_ = true;
        DatGame g;
        g.line = line;
        const bool ok = pairs(
            line,
            [&](const std::string& k, const Token& v) {
                if (k == "name")
                    g.name = v.text;
                else if (k == "description")
                    g.description = v.text;
                return true;
            },
            [&](const std::string& k, int openLine) {
                // Only "rom" blocks are read; any other nested block of a game is skipped.
                if (k != "rom")
                    return skipBlock(openLine, error);
                std::string name, size, crc, md5, sha1, status;
                const bool romOk = pairs(
                    openLine,
                    [&](const std::string& rk, const Token& v) {
                        // Both "status" and "flags" fill status; when both are given, the later
                        // one wins.
                        if (rk == "name")
                            name = v.text;
                        else if (rk == "size")
                            size = v.text;
                        else if (rk == "crc")
                            crc = v.text;
                        else if (rk == "md5")
                            md5 = v.text;
                        else if (rk == "sha1")
                            sha1 = v.text;
                        else if (rk == "status" || rk == "flags")
                            status = v.text;
                        return true;
                    },
                    nullptr, error);
                if (romOk)
                    builder_.rom(g, openLine, name, size, crc, md5, sha1, status);
                // False when a limit broke, so pairs stops reading the game's remaining pairs.
                return romOk && builder_.failure().empty();
            },
            error);
        // The game is handed on only when its whole block was read and no limit broke.
        if (ok && builder_.failure().empty())
            builder_.game(std::move(g));
        return ok;
    }

    Tokenizer tokens_;
    const std::string& path_;
    DatBuilder builder_;
    bool sawGame_ = false;
};

// ---- the XML format ----

struct XmlErrors {
    // Only the first error, as "LINE: message"; later ones are ignored.
    std::string first;
};

// Warnings are not recorded; trailing newlines and blanks are trimmed from libxml's message.
void onXmlError(void* arg, xmlErrorPtr e) {
    auto* errors = static_cast<XmlErrors*>(arg);
    if (!errors->first.empty() || !e || e->level == XML_ERR_WARNING)
        return;
    std::string text = e->message ? e->message : "malformed XML";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    errors->first = std::to_string(e->line) + ": " + text;
}

// Deleter so the unique_ptr frees the reader with libxml's own function.
struct ReaderFree {
    void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};

// Copies a string libxml hands over to the caller, then frees it; null gives an empty string.
std::string takeString(xmlChar* s) {
    std::string out = s ? reinterpret_cast<const char*>(s) : "";
    xmlFree(s);
    return out;
}

std::string attribute(xmlTextReaderPtr r, const char* name) {
    return takeString(xmlTextReaderGetAttribute(r, reinterpret_cast<const xmlChar*>(name)));
}

// The local name belongs to the reader and is not freed here.
std::string nodeName(xmlTextReaderPtr r) {
    const xmlChar* n = xmlTextReaderConstLocalName(r);
    return n ? reinterpret_cast<const char*>(n) : "";
}

// True when the document's internal subset declares general or parameter entities.
bool declaresEntities(xmlTextReaderPtr r) {
    // The document through the current node: asked for the document itself, the reader
    // would leave it to the caller and no longer free it.
    const xmlNode* n = xmlTextReaderCurrentNode(r);
    const xmlDoc* doc = n ? n->doc : nullptr;
    const xmlDtd* dtd = doc ? doc->intSubset : nullptr;
    return dtd && (dtd->entities || dtd->pentities);
}

// The line of an entity declaration in the part before the first element, where a
// document type declares them; 0 when there is none. A DAT needs no entity: one that
// declares any is refused before the XML parser reads it.
int entityDeclarationLine(const std::string& path) {
    // A file that cannot be opened gives 0 here; xmlReaderForFile then reports it.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    // Only the first MiB is scanned; the window holds the last eight bytes read, the length of the
    // mark.
    constexpr std::size_t kMaxProlog = 1 << 20;
    const std::string_view mark = "<!ENTITY";
    std::string window;
    int line = 1, found = 0;
    std::size_t read = 0;
    for (int c; !found && read < kMaxProlog && (c = std::getc(f)) != EOF; ++read) {
        if (c == '\n')
            ++line;
        window += static_cast<char>(c);
        if (window.size() > mark.size())
            window.erase(0, 1);
        if (window == mark)
            found = line;
        // "<" and a letter: the first element, where the prolog ends.
        if (window.size() >= 2 && window[window.size() - 2] == '<' &&
            std::isalpha(static_cast<unsigned char>(c)))
            break;
    }
    std::fclose(f);
    return found;
}

// Prefers the line libxml stored in the node and falls back to the parser's current line.
int nodeLine(xmlTextReaderPtr r) {
    const xmlNode* n = xmlTextReaderCurrentNode(r);
    const long line = n ? xmlGetLineNo(n) : -1;
    return line > 0 ? static_cast<int>(line) : xmlTextReaderGetParserLineNumber(r);
}

// Entities are refused twice: by the raw scan before parsing, and by the checks on the reader's
// nodes below.
bool readXmlDat(const std::string& path, const DatSink& sink, std::string& error) {
    const std::string entities =
        "the XML declares or uses entities; a DAT file needs none, and none is expanded";
    if (const int line = entityDeclarationLine(path)) {
        error = at(path, line) + entities;
        return false;
    }
    // No network, no external subset, no entity substitution and libxml2's own limits
    // on the size of texts and the depth of elements (no XML_PARSE_HUGE).
    std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING));
    if (!reader) {
        error = path + ": cannot read it as XML";
        return false;
    }
    xmlTextReaderPtr r = reader.get();
    XmlErrors errors;
    xmlTextReaderSetStructuredErrorHandler(r, onXmlError, &errors);
    DatBuilder builder(path, sink);
    const auto line = [&] { return nodeLine(r); };
    // root stays true until the first element; the in-flags track the open header, game and rom
    // without counting depth.
    bool root = true, inHeader = false, inGame = false, inRom = false;
    DatHeader header;
    DatGame game;
    // Reads the text content of the current element.
    const auto text = [&]() { return takeString(xmlTextReaderReadString(r)); };
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
        const int type = xmlTextReaderNodeType(r);
        // The entity check runs on every node up to and including the first element, as root is
        // cleared only after it.
        if (type == XML_READER_TYPE_ENTITY_REFERENCE || (root && declaresEntities(r))) {
            error = at(path, line()) + entities;
            return false;
        }
        if (type == XML_READER_TYPE_ELEMENT) {
            const std::string name = nodeName(r);
            const bool empty = xmlTextReaderIsEmptyElement(r) == 1;
            // The first element must be <datafile>; nothing else is read from it.
            if (root) {
                root = false;
                if (name != "datafile") {
                    error = at(path, line()) + "not a DAT file (the XML's root is <" + name +
                            ">, not <datafile>)";
                    return false;
                }
                continue;
            }
            if (inGame) {
                if (name == "rom") {
                    builder.rom(game, line(), attribute(r, "name"), attribute(r, "size"),
                                attribute(r, "crc"), attribute(r, "md5"), attribute(r, "sha1"),
                                attribute(r, "status"));
                    if (!builder.failure().empty()) {
                        error = builder.failure();
                        return false;
                    }
                    // A <rom> with children sets inRom, so a <description> inside it is not taken
                    // for the game's.
                    inRom = !empty;
                } else if (name == "description" && !inRom) {
                    game.description = text();
                }
            } else if (inHeader) {
                if (name == "name")
                    header.name = text();
                else if (name == "description")
                    header.description = text();
                else if (name == "version")
                    header.version = text();
                else if (name == "author")
                    header.author = text();
                else if (name == "homepage")
                    header.homepage = text();
            } else if (name == "header") {
                // An empty <header/> is handed on at once; otherwise it goes out at </header>.
                inHeader = !empty;
                if (empty)
                    builder.header(header);
            } else if (name == "game" || name == "machine") {
                game = {};
                game.name = attribute(r, "name");
                game.line = line();
                if (empty)
                    builder.game(std::move(game));
                else
                    inGame = true;
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            const std::string name = nodeName(r);
            if (inGame && name == "rom") {
                inRom = false;
            } else if (inGame && (name == "game" || name == "machine")) {
                inGame = false;
                builder.game(std::move(game));
            } else if (inHeader && name == "header") {
                inHeader = false;
                builder.header(header);
            }
        }
    }
    // rc is -1 on a parser error; the handler's message, with its own line, is preferred.
    if (rc != 0 || !errors.first.empty()) {
        error =
            errors.first.empty() ? at(path, line()) + "malformed XML" : path + ":" + errors.first;
        return false;
    }
    // root still set: the document held no element at all.
    if (root) {
        error = at(path, line()) + "not a DAT file (no XML element)";
        return false;
    }
    return true;
}

}  // namespace

bool readDatFile(const std::string& path, const DatSink& sink, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // The first character that is not blank (after a UTF-8 byte order mark) tells
    // the format.
    int c;
    // n counts the characters read, so byte-order-mark bytes are skipped only among the first
    // three; "EF BB BF <" is read as XML.
    int n = 0;
    do {
        c = std::getc(f);
        ++n;
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
             (n <= 3 && (c == 0xEF || c == 0xBB || c == 0xBF)));
    // The file is closed because libxml opens it again by path.
    if (c == '<') {
        std::fclose(f);
        return readXmlDat(path, sink, error);
    }
    // Skips a whole byte-order mark so the tokenizer does not see it; leading blanks are left to
    // the tokenizer, which counts their newlines for line numbers.
    std::rewind(f);
    if (std::getc(f) == 0xEF && std::getc(f) == 0xBB && std::getc(f) == 0xBF) {
        // the mark is no token
    } else {
        std::rewind(f);
    }
    // The text reader reads from f, which is closed only after it has finished.
    TextDatReader reader(f, path, sink);
    const bool ok = reader.read(error);
    std::fclose(f);
    return ok;
}

}  // namespace qv
